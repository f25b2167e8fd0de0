#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_report_expect.h"
#include "platform/files.h"
#include "support/game_run.h"

namespace qm {
namespace {
namespace fs = std::filesystem;
using test::ExpectErrorReport;
using test::TestProgram;

std::vector<std::string> ReadAll(Program& p, std::string_view name) {
  std::vector<std::string> lines;
  OpenForInput(p, name, 1);
  while (!AtEnd(p, 1)) lines.push_back(ReadLine(p, 1));
  Close(p, 1);
  return lines;
}

// Every name in the folder (temporary files included).
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Files, ReadsLinesEndedByCrLfLfOrCr) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},              // the last line has no terminator
      {"a\r\nb\nc\r\n", {"a", "b", "c"}},          // mixed ends
      {"\r\n\r\nx\r\n", {"", "", "x"}},            // empty lines are lines
      {"", {}},                                    // an empty file is at its end at once
      {"\x80\xff \x10\r\n", {"\x80\xff \x10"}},    // code page 437 bytes pass unchanged
      {"x\ry\rz", {"x", "y", "z"}},                // lone CRs end lines
      {"one\r\ntwo\r", {"one", "two"}},            // a CR at the very end ends the last line
      {"a\r\rb\n\r\nc", {"a", "", "b", "", "c"}},  // CR CR is two ends; LF CR LF is two
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.folder.write("DATA/T.DAT", c.bytes);
    EXPECT_EQ(ReadAll(t.program, ".\\DATA\\T.DAT"), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(Files, WritesLinesEndedByCrLfAndReplacesTheOldFile) {
  TestProgram t;
  t.folder.write("KELD-SAV.DAT", "a much longer old content\r\nand more\r\n");
  OpenForOutput(t.program, "KELD-SAV.DAT", 1);
  WriteLine(t.program, 1, "first");
  WriteLine(t.program, 1, "");
  WriteLine(t.program, 1, "\xb0\xdb");
  EXPECT_EQ(FileLength(t.program, 1), 13);
  Close(t.program, 1);
  EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), "first\r\n\r\n\xb0\xdb\r\n");
  EXPECT_EQ(ReadAll(t.program, "KELD-SAV.DAT"),
            (std::vector<std::string>{"first", "", "\xb0\xdb"}));
  EXPECT_EQ(Entries(t.folder.path()), (std::vector<std::string>{"DATA", "KELD-SAV.DAT"}));
}

TEST(Files, ReadingPastTheEndIsReported) {
  TestProgram t("key Enter\n");
  t.folder.write("DATA/T.DAT", "only\r\n");
  auto r = t.run([](Program& p) {
    OpenForInput(p, ".\\DATA\\T.DAT", 1);
    ReadLine(p, 1);
    ReadLine(p, 1);
  });
  ExpectErrorReport(t, r, "Input past end of file: DATA\\T.DAT");
}

TEST(Files, NamesDifferingOnlyInCaseAreFound) {
  TestProgram t;
  fs::remove_all(t.folder.path() / "DATA");
  t.folder.write("data/bmp-lib4.dat", "lower\r\n");
  EXPECT_EQ(ReadAll(t.program, ".\\DATA\\BMP-LIB4.DAT"), std::vector<std::string>{"lower"});
  EXPECT_EQ(FileSize(t.program, ".\\DATA\\BMP-LIB4.DAT"), 7u);
  // A new file in a folder of another case goes into that folder, under the name given.
  OpenForOutput(t.program, ".\\DATA\\NEW.DAT", 2);
  WriteLine(t.program, 2, "n");
  Close(t.program, 2);
  EXPECT_EQ(t.folder.read("data/NEW.DAT"), "n\r\n");
  // The exact name wins over one differing in case.
  t.folder.write("KELD-SAV.DAT", "exact\r\n");
  t.folder.write("keld-sav.dat", "other\r\n");
  EXPECT_EQ(ReadAll(t.program, "KELD-SAV.DAT"), std::vector<std::string>{"exact"});
  DeleteFile(t.program, "keld-sav.dat");
  EXPECT_TRUE(t.folder.exists("KELD-SAV.DAT"));
  EXPECT_FALSE(t.folder.exists("keld-sav.dat"));
}

// A write that fails part-way, or any error while a file is being written, leaves the old file
// byte for byte and no temporary file behind.
TEST(Files, AFailedWriteLeavesTheOldFile) {
  const std::string old = "old line 1\r\nold line 2\r\n";
  struct Case {
    const char* what;
    void (*operation)(Program&);
    std::string message;
  };
  const Case cases[] = {
      {"disk full in a line",
       [](Program& p) {
         p.files.limitFurtherWrites(12);
         OpenForOutput(p, "KELD-SAV.DAT", 1);
         WriteLine(p, 1, "new line 1");
         WriteLine(p, 1, "new line 2");
         Close(p, 1);
       },
       "Disk full while writing KELD-SAV.DAT"},
      {"disk full at a line end",
       [](Program& p) {
         p.files.limitFurtherWrites(11);
         OpenForOutput(p, "KELD-SAV.DAT", 1);
         WriteLine(p, 1, "new line 1");
       },
       "Disk full while writing KELD-SAV.DAT"},
      {"another error while writing",
       [](Program& p) {
         OpenForOutput(p, "KELD-SAV.DAT", 1);
         WriteLine(p, 1, "new line 1");
         OpenForInput(p, ".\\DATA\\NOPE.DAT", 2);
       },
       "File not found: DATA\\NOPE.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t("key Enter\n");
    t.folder.write("KELD-SAV.DAT", old);
    auto r = t.run(c.operation);
    ExpectErrorReport(t, r, c.message);
    EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), old);
    EXPECT_EQ(Entries(t.folder.path()), (std::vector<std::string>{"DATA", "KELD-SAV.DAT"}));
  }
}

TEST(Files, AFileLeftOpenIsAbandonedWhenItsProgramGoes) {
  test::GameFolder folder;
  folder.write("KELD-SAV.DAT", "old\r\n");
  {
    HeadlessHost host({"wait 3600", {}, {}});
    auto p = std::make_unique<Program>(host, folder.path(), 1);
    OpenForOutput(*p, "KELD-SAV.DAT", 1);
    WriteLine(*p, 1, "new");
    p.reset();
  }
  EXPECT_EQ(folder.read("KELD-SAV.DAT"), "old\r\n");
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"DATA", "KELD-SAV.DAT"}));
}

TEST(Files, SizesAndLengthsCreateOnlyWhereAsked) {
  TestProgram t;
  EXPECT_EQ(FileSize(t.program, ".\\DATA\\NONE.DAT"), std::nullopt);
  EXPECT_EQ(FileSize(t.program, ".\\NODIR\\NONE.DAT"), std::nullopt);
  EXPECT_FALSE(t.folder.exists("DATA/NONE.DAT"));
  EXPECT_FALSE(t.folder.exists("NODIR"));
  t.folder.write("DATA/FIVE.DAT", "12345");
  EXPECT_EQ(FileSize(t.program, ".\\DATA\\FIVE.DAT"), 5u);

  OpenOrCreate(t.program, ".\\DATA\\FIVE.DAT", 1);
  EXPECT_EQ(FileLength(t.program, 1), 5);
  Close(t.program, 1);
  OpenOrCreate(t.program, ".\\DATA\\MADE.DAT", 1);
  EXPECT_EQ(FileLength(t.program, 1), 0);
  EXPECT_TRUE(AtEnd(t.program, 1));
  Close(t.program, 1);
  EXPECT_EQ(FileSize(t.program, ".\\DATA\\MADE.DAT"), 0u);
  DeleteFile(t.program, ".\\DATA\\MADE.DAT");
  EXPECT_FALSE(t.folder.exists("DATA/MADE.DAT"));
}

TEST(Files, FileErrorsEndInTheReport) {
  struct Case {
    void (*operation)(Program&);
    std::string message;
  };
  const Case cases[] = {
      {[](Program& p) { OpenForInput(p, ".\\DATA\\NOPE.DAT", 1); },
       "File not found: DATA\\NOPE.DAT"},
      {[](Program& p) { DeleteFile(p, "KELD-SAV.DAT"); }, "File not found: KELD-SAV.DAT"},
      {[](Program& p) { OpenForOutput(p, ".\\NODIR\\X.DAT", 1); }, "Path not found: NODIR\\X.DAT"},
      {[](Program& p) { OpenOrCreate(p, ".\\NODIR\\X.DAT", 1); }, "Path not found: NODIR\\X.DAT"},
      {[](Program& p) {
         OpenOrCreate(p, "A.DAT", 1);
         OpenForInput(p, ".\\DATA\\EXTRAS.DAT", 1);
       },
       "File already open: DATA\\EXTRAS.DAT"},
      {[](Program& p) {
         OpenForOutput(p, "A.DAT", 1);
         OpenForInput(p, "A.DAT", 2);
       },
       "File already open: A.DAT"},
      {[](Program& p) { ReadLine(p, 2); }, "File number 2 is not open"},
      {[](Program& p) { OpenForInput(p, ".\\DATA\\EXTRAS.DAT", 4); }, "Bad file number: 4"},
      {[](Program& p) {
         OpenForOutput(p, "A.DAT", 1);
         ReadLine(p, 1);
       },
       "Bad file mode: A.DAT"},
      {[](Program& p) { OpenForInput(p, "DATA", 1); }, "Cannot read DATA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TestProgram t("key Enter\n");
    t.folder.write("DATA/EXTRAS.DAT", "x\r\n");
    auto r = t.run(c.operation);
    ExpectErrorReport(t, r, c.message);
  }
}

}  // namespace
}  // namespace qm
