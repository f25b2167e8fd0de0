// qmtool script encode|decode, run as the build runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cp437.h"
#include "viewers/script_display.h"

namespace qm::script_tool_test {
namespace {
namespace fs = std::filesystem;

// The status is whatever std::system returned. Its value for a failed command depends on the
// platform, so compare it with 0 and nothing else.
struct ToolRun {
  int status;
  std::string errors;
};

class ScriptTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the directory name keeps the tests of this fixture apart when they run at
    // the same time.
    dir_ = fs::temp_directory_path() /
           ("qmtool-script-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short never reached TearDown, and files it left under this name could
    // pass for output of the tool.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the tool starts. Binary mode keeps "\r\n" and "\n" as given.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a test that must tell missing from
  // empty asks fs::exists.
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  ToolRun script(const std::string& verb, const std::string& in, const std::string& out) const {
    // The quotes keep a path with blanks in one piece for the shell; names passed in must hold no
    // single quote themselves.
    const std::string command = std::string(QM_QMTOOL) + " script " + verb + " '" + path(in) +
                                "' '" + path(out) + "' 2> '" + path("errors.txt") + "'";
    const int status = std::system(command.c_str());
    return {status, read("errors.txt")};
  }

 private:
  fs::path dir_;
};

TEST_F(ScriptTool, EncodesEachPassageAsAStoredLineAndDecodesItBack) {
  const std::string source = "<01Sabio: ¿Qué?*Sí./Fin\n\nlast ►\n";
  write("story.txt", source);
  ASSERT_EQ(script("encode", "story.txt", "KEL-TEX2.DAT").status, 0);
  // The source's empty second line is stored as a bare line end, hence two "\r\n" in a row. Stored
  // lines end in "\r\n" although the source has "\n".
  const std::string expected = *EncodeScriptLine(Cp437("<01Sabio: ¿Qué?*Sí./Fin")) + "\r\n\r\n" +
                               *EncodeScriptLine(Cp437("last ►")) + "\r\n";
  EXPECT_EQ(read("KEL-TEX2.DAT"), expected);
  ASSERT_EQ(script("decode", "KEL-TEX2.DAT", "back.txt").status, 0);
  EXPECT_EQ(read("back.txt"), source);
}

TEST_F(ScriptTool, RefusesALineItCannotStoreNamingTheLine) {
  struct Case {
    std::string verb, input, message;
  };
  // Storing adds kScriptOffset to a character's code, so this one would become byte 10 and split
  // its line in two. The next one would become byte 26, the DOS end-of-file mark.
  const std::string lineEnd(1, static_cast<char>('\n' - kScriptOffset));
  const std::string eofMark(1, static_cast<char>(26 - kScriptOffset));
  const Case cases[] = {
      {"encode", "fine\nEuro €\n", ":2: text that code page 437 cannot hold"},
      {"encode", "fine\nfine\nx" + lineEnd + "\n", ":3: "},
      {"encode", eofMark + "\n", ":1: "},
      {"encode", "\xC2\xB2 and \xE2\x96\xA0\n", ":1: "},  // codes 253 and 254 leave the byte range
      {"decode", std::string(1, static_cast<char>(kScriptOffset - 1)) + "\r\n", ":1: "},
      {"decode", "ok\r\n" + std::string(1, 26) + "\r\n", ":2: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb + " " + c.message);
    write("in", c.input);
    fs::remove(path("out"));
    const ToolRun run = script(c.verb, "in", "out");
    EXPECT_NE(run.status, 0);
    // The input's path and line number must stand together in the message. Cases ending in ": "
    // leave the wording after them open.
    EXPECT_NE(run.errors.find(path("in") + c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(path("out")));
  }
}

// The script files the build makes from data/: at least 548 passages each, the introduction
// laid out for the box (35 columns, three rows a page) with portraits the display draws.
TEST_F(ScriptTool, TheGamesScriptsHoldTheIntroductionWithinTheBox) {
  for (const char* name : {"KEL-TEX1.DAT", "KEL-TEX2.DAT"}) {
    SCOPED_TRACE(name);
    std::ifstream in(fs::path(QM_GAME_DIR) / "DATA" / name, std::ios::binary);
    std::string line;
    std::vector<std::string> passages;
    while (std::getline(in, line)) {
      // getline takes off only the "\n", so the "\r" must still be there. The test for an empty
      // line comes first because back() needs a character.
      ASSERT_FALSE(line.empty() || line.back() != '\r');
      line.pop_back();
      passages.push_back(DecodeScriptLine(line));
    }
    // This has to stop the test, since the index below would otherwise run past the end. It also
    // catches a file that did not open, which gives no passages.
    ASSERT_GE(passages.size(), 548u);
    const std::string& intro = passages[491];
    int pages = 1, rows = 1, columns = 0;
    for (std::size_t i = 0; i < intro.size(); ++i) {
      const char c = intro[i];
      if (c == '<') {
        const int portrait = std::stoi(intro.substr(i + 1, 2));
        EXPECT_TRUE((portrait >= 1 && portrait <= 14) || portrait == 41) << portrait;
        // With the loop's own step this passes "<" and both digits, so "<01Sabio" counts five
        // columns, not seven.
        i += 2;
      } else if (c == '/') {
        ++pages;
        rows = 1;
        columns = 0;
      } else if (c == '*') {
        ++rows;
        columns = 0;
      } else if (c != '>') {
        ++columns;
        EXPECT_LE(columns, 35) << "page " << pages;
        // Rows are checked only where a character is printed, so a "*" just before a page break
        // does no harm.
        EXPECT_LE(rows, 3) << "page " << pages;
      }
    }
    EXPECT_GE(pages, 5);
    EXPECT_LE(pages, 16);
  }
}

}  // namespace
}  // namespace qm::script_tool_test
