/*
 * Drives the file routines of platform/files.h against real files in a test folder. Successful
 * operations are called straight on t.program and checked through the folder; failing ones go to
 * t.run, which turns the error into a RunResult for ExpectErrorReport, with a scripted Enter to
 * dismiss the report. File numbers are state held by the program, so a number must be closed
 * before it is opened again. Output goes to a temporary file beside the target and takes its place
 * at Close, which is why several tests list the folder as well as read the file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/error_report_expect.h"
#include "platform/files.h"
#include "support/game_run.h"

namespace qm::files_test {
namespace {
namespace fs = std::filesystem;
using test::ExpectErrorReport;
using test::TestProgram;

// Uses file number 1 and closes it again, so it can be called repeatedly but not while number 1 is
// open. AtEnd is asked before each ReadLine because reading past the end is an error; an empty
// file gives an empty list.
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
  // directory_iterator gives no fixed order, so the names are sorted to compare with a written
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// CR LF counts as one end, and a CR or LF outside such a pair as an end of its own. An end closes
// a line and does not start another, so two terminated lines read as two, not three.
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
  // 7 bytes for the first line with its CR LF, 2 for the empty one and 4 for the two-byte one make
  // 13; the length is right before Close.
  EXPECT_EQ(FileLength(t.program, 1), 13);
  Close(t.program, 1);
  EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), "first\r\n\r\n\xb0\xdb\r\n");
  EXPECT_EQ(ReadAll(t.program, "KELD-SAV.DAT"),
            (std::vector<std::string>{"first", "", "\xb0\xdb"}));
  // DATA comes with the test folder; a third name here would be a leftover temporary file.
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
  // The upper-case DATA that comes with the folder has to go, or the exact name would be found
  // first.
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
  // Needs a file system that tells case apart; elsewhere this would overwrite the file just
  // written.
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
         // One byte short of the 12 needed: the text and the CR fit, the LF does not. There is no
         // Close, so the failure must show without one.
         p.files.limitFurtherWrites(11);
         OpenForOutput(p, "KELD-SAV.DAT", 1);
         WriteLine(p, 1, "new line 1");
       },
       "Disk full while writing KELD-SAV.DAT"},
      {"another error while writing",
       [](Program& p) {
         // The write itself goes well here; the failed open of file 2 must abandon file 1, which
         // is still open.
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
    // The host is declared first because the program is built on it and must be gone before it.
    // p.reset() destroys the program without a Close, so the new content must not replace the old
    // file.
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
  // nullopt means that there is no such file, even when its folder is missing too; an empty file
  // gives 0 instead, as MADE.DAT shows below.
  EXPECT_EQ(FileSize(t.program, ".\\DATA\\NONE.DAT"), std::nullopt);
  EXPECT_EQ(FileSize(t.program, ".\\NODIR\\NONE.DAT"), std::nullopt);
  EXPECT_FALSE(t.folder.exists("DATA/NONE.DAT"));
  EXPECT_FALSE(t.folder.exists("NODIR"));
  t.folder.write("DATA/FIVE.DAT", "12345");
  EXPECT_EQ(FileSize(t.program, ".\\DATA\\FIVE.DAT"), 5u);

  // OpenOrCreate keeps the contents of an existing file, hence length 5, and makes a missing one
  // empty, hence length 0 and already at its end.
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
  // The cases cover missing files and folders, a number already in use, a file already open for
  // output under another number, an unopened or unusable number, reading from an output file, and
  // a folder in place of a file. When the number is taken, the message names the file asked for,
  // not the one holding it. ExpectErrorReport compares the start of the detail, so a reason may
  // follow "Cannot read DATA".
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

// The number of a process that has ended.
pid_t GonePid() {
  // waitpid is needed as well as the exit: until the child is reaped it stays a zombie and its
  // number still belongs to a process.
  const pid_t child = ::fork();
  // _exit skips the exit handlers and buffer flushes that the child inherited from the test
  // process.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// lstat looks at the entry itself and does not follow a link. The mask drops the file type and
// keeps the permission, setuid, setgid and sticky bits: 0100660 gives 0660.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A link planted where the temporary file would go cannot make the write go through it: the
// temporary is made new, under a name nobody can guess, with the old file's mode exactly.
TEST(Files, TheTemporaryFileIsNewUnguessableAndNeverALink) {
  TestProgram t;
  t.folder.write("VICTIM", "precious\n");
  ::chmod((t.folder.path() / "VICTIM").c_str(), 0600);
  t.folder.write("KELD-SAV.DAT", "old\r\n");
  ::chmod((t.folder.path() / "KELD-SAV.DAT").c_str(), 0660);  // the umask would narrow it
  const std::string pid = std::to_string(::getpid());
  // Neither planted name ends in a dash and 16 hex digits, so the pattern below passes over both
  // links.
  for (const std::string& planted : {".KELD-SAV.DAT.tmp-" + pid, ".KELD-SAV.DAT.tmp-" + pid + "-0"})
    fs::create_symlink(t.folder.path() / "VICTIM", t.folder.path() / planted);
  std::vector<std::string> temporaries;
  for (int round = 0; round < 2; ++round) {
    OpenForOutput(t.program, "KELD-SAV.DAT", 1);
    WriteLine(t.program, 1, "new " + std::to_string(round));
    const std::regex temporary("\\.KELD-SAV\\.DAT\\.tmp-" + pid + "-[0-9a-f]{16}");
    // The folder is listed while the file is open, since the temporary is gone after Close.
    for (const std::string& e : Entries(t.folder.path())) {
      if (!std::regex_match(e, temporary)) continue;
      temporaries.push_back(e);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t.folder.path() / e)));
      EXPECT_EQ(ModeOf(t.folder.path() / e), 0660u);
    }
    Close(t.program, 1);
  }
  // One temporary for each round; the check is fatal because the next line indexes both.
  ASSERT_EQ(temporaries.size(), 2u);
  EXPECT_NE(temporaries[0], temporaries[1]);
  EXPECT_EQ(t.folder.read("KELD-SAV.DAT"), "new 1\r\n");
  EXPECT_EQ(ModeOf(t.folder.path() / "KELD-SAV.DAT"), 0660u);
  EXPECT_EQ(t.folder.read("VICTIM"), "precious\n");
  EXPECT_EQ(ModeOf(t.folder.path() / "VICTIM"), 0600u);
}

// What is not a regular file of a sensible size is refused at once, without blocking and
// without reading it into memory.
// The descriptors this process holds open.
std::size_t OpenDescriptors() {
  // Listing /proc/self/fd opens a descriptor that is counted as well. It adds one to each call, so
  // results serve for comparing two calls, not as an exact count.
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Each refused file is refused with its descriptor closed again: none is left open.
TEST(Files, OnlyRegularFilesOfAFewMegabytesAreRead) {
  struct Case {
    const char* what;
    void (*plant)(const fs::path& file);
    std::string message;
  };
  // truncate extends a file without writing data, so the 3 GB file is sparse. 3LL << 30 is
  // 3221225472, beyond a signed 32-bit size. kMaxFileBytes + 1 tries the limit from just above;
  // the end of the test tries it exactly, where the file is accepted.
  const Case cases[] = {
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
       "Cannot read DATA\\BMP-LIB4.DAT: not a regular file"},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "Cannot read DATA\\BMP-LIB4.DAT: not a regular file"},
      {"3 GB", [](const fs::path& f) { ASSERT_EQ(::truncate(f.c_str(), 3LL << 30), 0); },
       "Cannot read DATA\\BMP-LIB4.DAT: larger than the 4 MB a file of the game may have"},
      {"one byte too large",
       [](const fs::path& f) { ASSERT_EQ(::truncate(f.c_str(), kMaxFileBytes + 1), 0); },
       "Cannot read DATA\\BMP-LIB4.DAT: larger than the 4 MB a file of the game may have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto open : {&OpenForInput, &OpenOrCreate}) {
      TestProgram t("key Enter\n");
      const fs::path file = t.folder.path() / "DATA" / "BMP-LIB4.DAT";
      // mkfifo and create_symlink fail on a name that exists, so it is cleared first; truncate
      // needs an existing file, so the size cases then get an empty one.
      fs::remove(file);
      if (std::string(c.what) != "a FIFO" && std::string(c.what) != "a link to /dev/zero")
        t.folder.write("DATA/BMP-LIB4.DAT", "");
      c.plant(file);
      // Counted once the program and the planted file exist, so a difference comes from the run
      // alone.
      const std::size_t descriptors = OpenDescriptors();
      // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so a
      // plain open and read would never return.
      const auto start = std::chrono::steady_clock::now();
      auto r = t.run([open](Program& p) { open(p, ".\\DATA\\BMP-LIB4.DAT", 1); });
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
      ExpectErrorReport(t, r, c.message);
      EXPECT_EQ(OpenDescriptors(), descriptors);
    }
  }
  TestProgram t;
  t.folder.write("DATA/BMP-LIB4.DAT", std::string(kMaxFileBytes, 'x'));
  OpenForInput(t.program, ".\\DATA\\BMP-LIB4.DAT", 1);
  EXPECT_EQ(FileLength(t.program, 1), static_cast<long>(kMaxFileBytes));
}

// A run killed while it wrote leaves its temporary file; the next start removes those whose
// process is gone and leaves everything else.
TEST(Files, StaleTemporariesOfGoneRunsAreRemovedAtStart) {
  TestProgram t;
  const std::string gone = std::to_string(GonePid());
  // The parent stands for a process that is still running.
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> removed = {
      ".KELD-SAV.DAT.tmp-" + gone + "-0123456789abcdef",
      ".KELD.SWP.tmp-" + gone + "-fedcba9876543210",
      ".KELD-SAV.DAT.tmp-" + gone,  // the name older versions gave their temporaries
      "DATA/.EXTRAS.DAT.tmp-" + gone + "-00000000000000ff",
  };
  // A name has to match in full: a leading dot, and after the process number either nothing or a
  // dash and 16 hex digits. Four digits, a missing dot or a trailing x each keep the file.
  const std::vector<std::string> kept = {
      ".KELD-SAV.DAT.tmp-" + alive + "-0123456789abcdef",  // its writer may still be at work
      ".KELD-SAV.DAT.tmp-" + gone + "-0123",               // not a name the program gives
      "KELD-SAV.DAT.tmp-" + gone,
      ".KELD-SAV.DAT.tmp-" + gone + "x",
      "KELD-SAV.DAT",
  };
  for (const std::string& name : removed) t.folder.write(name, "partial");
  for (const std::string& name : kept) t.folder.write(name, "keep");
  // A fitting name is not enough: the directory and the link stay although their process is gone.
  fs::create_directory(t.folder.path() / ("..tmp-" + gone));
  fs::create_symlink(t.folder.path() / "KELD-SAV.DAT",
                     t.folder.path() / (".KELD.SWP.tmp-" + gone + "-0000000000000000"));
  RemoveStaleTemporaries(t.program);
  for (const std::string& name : removed) EXPECT_FALSE(t.folder.exists(name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(t.folder.read(name), "keep") << name;
  EXPECT_TRUE(fs::is_directory(t.folder.path() / ("..tmp-" + gone)));
  EXPECT_TRUE(fs::is_symlink(t.folder.path() / (".KELD.SWP.tmp-" + gone + "-0000000000000000")));

  // The front end and the map module both clear them as they start.
  for (bool module : {false, true}) {
    // Planted afresh for each start, as the removal before it has taken them away.
    for (const std::string& name : removed) t.folder.write(name, "partial");
    if (module)
      test::RunModule(t.folder, 'A', "");
    else
      test::RunGame(t.folder, "");
    for (const std::string& name : removed) EXPECT_FALSE(t.folder.exists(name)) << name;
  }
}

}  // namespace
}  // namespace qm::files_test
