// qmtool check: the pages of a passage as the reader sees them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qmtool {

// The faults of a decoded passage's pages in a box of `rows` rows of `width` characters, with
// "<NN" and ">" portrait marks when `portraitMarks`: a last row filled to its end before a page
// break, whose last character the blinking page-break mark covers, and a last page of fewer
// than three words. Each fault names its page.
std::vector<std::string> PageFaults(std::string_view passage, int width, int rows,
                                    bool portraitMarks);

}  // namespace qmtool
