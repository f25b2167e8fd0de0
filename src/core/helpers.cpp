/*
 * Small helpers for testing files and for turning numbers into text and back.
 */
#include "core/helpers.h"

#include "platform/files.h"

namespace qm {

bool FileExists(Program& p, std::string_view name) {
  const auto size = FileSize(p, name);
  if (!size) return false;
  // An empty file counts as absent, and asking about it removes it.
  if (*size == 0) {
    DeleteFile(p, name);
    return false;
  }
  return true;
}

std::string IntToStr(long n) {
  return std::to_string(n);
}

long Val(std::string_view text) {
  long value = 0;
  int sign = 1;
  bool started = false;
  for (const char c : text) {
    if (c == ' ') continue;
    // "- 1 2" gives -12, while "5-3" stops at the second sign and gives 5.
    if (!started && (c == '-' || c == '+')) {
      sign = c == '-' ? -1 : 1;
      started = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    started = true;
  }
  return sign * value;
}

}  // namespace qm
