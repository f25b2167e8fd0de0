// qmtool check: the pages of a passage as the reader sees them. The page-break mark blinks in
// the box's bottom right cell while the reader is waited for, so a last row that fills the box to
// its edge loses its last character for the whole wait; and a page that holds a word or two is a
// page turned for nothing.
#include "check_pages.h"

#include <cctype>

namespace qmtool {
namespace {

// The fewest words a passage's last page holds.
constexpr int kFewestLastWords = 3;

struct Page {
  std::vector<std::string> rows{""};
};

// The passage's pages and their rows, as the display lays them out.
std::vector<Page> Pages(std::string_view passage, bool portraitMarks) {
  std::vector<Page> pages(1);
  for (std::size_t i = 0; i < passage.size(); ++i) {
    const char c = passage[i];
    if (portraitMarks && c == '<') {
      i += 2;
    } else if (portraitMarks && c == '>') {
    } else if (c == '*') {
      pages.back().rows.emplace_back();
    } else if (c == '/') {
      pages.emplace_back();
    } else {
      pages.back().rows.back() += c;
    }
  }
  return pages;
}

// Words are runs between blanks that hold a letter or a digit (a code page 437 letter is above
// 127); a dash alone is not a word.
int Words(const Page& page) {
  int words = 0;
  for (const std::string& row : page.rows) {
    bool counted = false;
    for (const char byte : row) {
      const auto c = static_cast<unsigned char>(byte);
      if (c == ' ') {
        counted = false;
      } else if (!counted && (std::isalnum(c) || c >= 128)) {
        ++words;
        counted = true;
      }
    }
  }
  return words;
}

}  // namespace

std::vector<std::string> PageFaults(std::string_view passage, int width, int rows,
                                    bool portraitMarks) {
  std::vector<std::string> faults;
  const std::vector<Page> pages = Pages(passage, portraitMarks);
  const std::size_t lastRow = static_cast<std::size_t>(rows);
  for (std::size_t n = 0; n + 1 < pages.size(); ++n) {
    const std::vector<std::string>& r = pages[n].rows;
    if (r.size() >= lastRow && r[lastRow - 1].size() >= static_cast<std::size_t>(width))
      faults.push_back("page " + std::to_string(n + 1) + ", row " + std::to_string(rows) + ": " +
                       std::to_string(width) +
                       " characters before a page break (the page-break mark hides its last)");
  }
  if (pages.size() > 1 && Words(pages.back()) < kFewestLastWords)
    faults.push_back("page " + std::to_string(pages.size()) + ", the last: fewer than " +
                     std::to_string(kFewestLastWords) + " words");
  return faults;
}

}  // namespace qmtool
