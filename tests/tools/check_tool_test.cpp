// qmtool check on the shipped data, and on copies of it with one fault planted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "viewers/script_display.h"

namespace qm::check_tool_test {
namespace {
namespace fs = std::filesystem;

// The exit status of qmtool, or -1 when it did not exit normally, for instance when a signal ended
// it.
struct Checked {
  int status;
  std::string output;
};

// A copy of the built DATA folder, changed by `plant`, checked by qmtool.
Checked CheckCopy(const std::string& name, const std::function<void(const fs::path&)>& plant) {
  const fs::path dir =
      fs::temp_directory_path() / ("qmtool-check-" + std::to_string(::getpid()) + "-" + name);
  // The copy refuses to overwrite files, so a leftover folder has to go first. The contents of
  // DATA land directly in the new folder, which is why the plants write dir / "M.MAP" without a
  // DATA part.
  fs::remove_all(dir);
  fs::copy(fs::path(QM_GAME_DIR) / "DATA", dir, fs::copy_options::recursive);
  plant(dir);
  // The quotes keep paths with spaces whole, and 2>&1 brings error output into the same pipe, so a
  // fault is found on either stream.
  const std::string command = std::string("'") + QM_QMTOOL + "' check '" + dir.string() + "' 2>&1";
  Checked c{0, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  // Reading goes on to the end of the output before pclose, so qmtool is not cut off while still
  // writing.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    c.output.append(buffer, n);
  const int status = ::pclose(pipe);
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  fs::remove_all(dir);
  return c;
}

// Takes lines ending in LF or CRLF and drops the ending, so that WriteLines does not double the
// carriage return.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The last line gets its CRLF too; reading the file back with Lines gives the same number of
// lines.
void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
}

// "M.MAP:N" for the line of the built map M that starts with `start`.
std::string MapLine(const std::string& start) {
  // This reads the built map, not the changed copy. The numbers agree because ChangeMap replaces
  // lines in place or appends after the last. A caller that cuts the number out with substr(6, 3)
  // skips the six characters of "M.MAP:" and relies on a number of three digits.
  const std::vector<std::string> lines = Lines(fs::path(QM_GAME_DIR) / "DATA" / "M.MAP");
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return "M.MAP:" + std::to_string(i + 1) + ": ";
  // No fault line contains this text, so a start that is gone from the map fails the test and
  // shows up in its expected value.
  return "M.MAP: no line " + start;
}

// Map M with one statement replaced (or, when `from` is empty, one added at the end).
void ChangeMap(const fs::path& dir, const std::string& from, const std::string& to) {
  // The whole line is replaced, not just the matching start, so `to` must be a complete statement.
  // If nothing matches, the map keeps its statements and the test fails for want of a fault. A
  // space at the end of `from` keeps passage 32 from matching 320.
  std::vector<std::string> lines = Lines(dir / "M.MAP");
  if (from.empty()) lines.push_back(to);
  for (std::string& line : lines)
    if (!from.empty() && line.rfind(from, 0) == 0) line = to;
  WriteLines(dir / "M.MAP", lines);
}

// The baseline for the planted faults: since the untouched copy passes, a fault found in a changed
// copy comes from the change.
TEST(CheckTool, TheShippedDataHasNoFault) {
  const Checked c = CheckCopy("shipped", [](const fs::path&) {});
  EXPECT_EQ(c.status, 0) << c.output;
  EXPECT_NE(c.output.find("no faults"), std::string::npos) << c.output;
}

// The name also goes into the temporary folder's name and the test's name, so it must be unique.
// `named` need only occur somewhere in the output.
struct Planted {
  std::string name;
  std::function<void(const fs::path&)> plant;
  std::string named;  // what the fault's line says
};

class CheckToolFault : public ::testing::TestWithParam<Planted> {};

TEST_P(CheckToolFault, IsNamedWithItsFileAndLine) {
  const Checked c = CheckCopy(GetParam().name, GetParam().plant);
  EXPECT_EQ(c.status, 1) << c.output;
  EXPECT_NE(c.output.find(GetParam().named), std::string::npos) << c.output;
}

// The expected texts are built with the parameters, before any test plants its fault, so MapLine
// and Lines read the built data here.
INSTANTIATE_TEST_SUITE_P(
    OneFaultEach, CheckToolFault,
    ::testing::Values(
        Planted{"long-row",
                [](const fs::path& dir) {
                  std::vector<std::string> lines = Lines(dir / "KEL-TEX1.DAT");
                  lines[9] = *EncodeScriptLine(std::string(36, 'w') + "*A second row.");
                  WriteLines(dir / "KEL-TEX1.DAT", lines);
                },
                "KEL-TEX1.DAT:10: passage 10: page 1, row 1: longer than 35 characters"},
        Planted{"hidden-last-character",
                [](const fs::path& dir) {
                  std::vector<std::string> lines = Lines(dir / "KEL-TEX1.DAT");
                  // Each * ends a row and the / ends the page, so the third row is 34 letters and
                  // a stop: 35 characters. That is within the row limit, and the fault lies only
                  // in the page break right after it.
                  lines[9] = *EncodeScriptLine("<02Wren: One.*Two.*" + std::string(34, 'w') +
                                               "./The mark covered the stop.");
                  WriteLines(dir / "KEL-TEX1.DAT", lines);
                },
                "KEL-TEX1.DAT:10: passage 10: page 1, row 3: 35 characters before a page break"},
        Planted{"hidden-last-character-of-a-card",
                [](const fs::path& dir) {
                  std::vector<std::string> lines = Lines(dir / "KEL-TEX1.DAT");
                  std::string card;
                  for (int row = 1; row < 10; ++row) card += "A row.*";
                  // Nine short rows put the long one on row 10. It is filled with 40 characters,
                  // not 35, and again a page break follows directly.
                  lines[519] =
                      *EncodeScriptLine(card + std::string(40, 'k') + "/And a second page.");
                  WriteLines(dir / "KEL-TEX1.DAT", lines);
                },
                "KEL-TEX1.DAT:520: passage 520: page 1, row 10: 40 characters before a page break"},
        Planted{"one-word-last-page",
                [](const fs::path& dir) {
                  std::vector<std::string> lines = Lines(dir / "KEL-TEX2.DAT");
                  // After the page break only "- Fin." is left for page 2, too little for a last
                  // page.
                  lines[19] = *EncodeScriptLine(">Una pagina llena de palabras./- Fin.");
                  WriteLines(dir / "KEL-TEX2.DAT", lines);
                },
                "KEL-TEX2.DAT:20: passage 20: page 2, the last: fewer than 3 words"},
        Planted{"bad-macro",
                [](const fs::path& dir) {
                  std::vector<std::string> lines = Lines(dir / "KELD-RET.DAT");
                  // BM, C, R and D are drawing commands as in BASIC's DRAW, but Z is not, so the
                  // macro fails partway through.
                  lines[4] = "BM0,0C4R10Z3D5";
                  WriteLines(dir / "KELD-RET.DAT", lines);
                },
                "KELD-RET.DAT:5: Illegal function call"},
        Planted{"short-tileset",
                [](const fs::path& dir) {
                  std::vector<std::string> lines = Lines(dir / "C.TIL");
                  // The message gives 5694 both as the line and as the count, so the full file has
                  // 5695 lines.
                  lines.pop_back();
                  WriteLines(dir / "C.TIL", lines);
                },
                "C.TIL:5694: holds 5694 lines"},
        Planted{"short-library",
                [](const fs::path& dir) {
                  std::vector<std::string> lines = Lines(dir / "BMP-LIB3.DAT");
                  // Leaves the file four lines short of the 174 the enemy pictures need.
                  lines.resize(170);
                  WriteLines(dir / "BMP-LIB3.DAT", lines);
                },
                "BMP-LIB3.DAT:170: holds 170 lines; the enemy pictures need at least 174"},
        Planted{"map-tile",
                [](const fs::path& dir) {
                  std::vector<std::string> lines = Lines(dir / "C.MAP");
                  for (std::string& line : lines)
                    if (line.rfind("legend ", 0) == 0) {
                      // Keeps the seven characters of "legend " and the two after them, and
                      // replaces the rest with an unknown tile name. The break leaves later legend
                      // lines intact, so just one fault is planted.
                      line = line.substr(0, 9) + "no-such-tile";
                      break;
                    }
                  WriteLines(dir / "C.MAP", lines);
                },
                "C.MAP: Bad map in DATA\\C.MAP, line"},
        // The spots of a map against the story index.
        Planted{"passage-at-two-spots",
                [](const fs::path& dir) { ChangeMap(dir, "", "sign 26 15 31 signpost"); },
                "M.MAP:" + std::to_string(Lines(fs::path(QM_GAME_DIR) / "DATA/M.MAP").size() + 1) +
                    ": passage 31 at two spots (the other on line " +
                    MapLine("sign 35 12 31").substr(6, 3)},
        Planted{"spot-with-no-passage",
                [](const fs::path& dir) {
                  // Only the passage number matters here: the spot stays on its line, so the line
                  // number looked up in the built map still holds.
                  ChangeMap(dir, "event 37 13 32 ", "event 37 13 600 leaving");
                },
                MapLine("event 37 13 32 ") +
                    "passage 600 is not one of map M's in the story index: a spot with no "
                    "passage"},
        Planted{"speaker-twice-on-a-map",
                [](const fs::path& dir) {
                  // The change is made at passage 17, but the fault is expected on the line of
                  // passage 18, where the same speaker already stands.
                  ChangeMap(dir, "person 9 6 17 ", "person 9 6 17 adaleth Steward");
                },
                MapLine("person 6 3 18 ") +
                    "the speaker \"adaleth\" stands at two spots at once, at passages 17 and 18"}),
    [](const ::testing::TestParamInfo<Planted>& param) {
      // GoogleTest allows only letters, digits and underscores in these names, so "long-row"
      // becomes "long_row".
      std::string n = param.param.name;
      for (char& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

}  // namespace
}  // namespace qm::check_tool_test
