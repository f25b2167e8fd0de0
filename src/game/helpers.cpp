/*
 * Tells whether a file holds anything, clearing a zero-length one out of the way, and turns
 * integers into text.
 */
#include "game/helpers.h"

#include "platform/files.h"

namespace qm {

bool FileExists(Program& p, std::string_view name) {
  const auto size = FileSize(p, name);
  if (!size) return false;
  if (*size == 0) {
    DeleteFile(p, name);
    return false;
  }
  return true;
}

std::string IntToStr(long n) {
  return std::to_string(n);
}

}  // namespace qm
