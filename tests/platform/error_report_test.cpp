/*
 * Makes small program bodies fail or end and checks what the run leaves behind: status, detail,
 * screen text and the line DescribeEnd gives. A TestProgram is built from a script of keys and
 * waits, t.run executes the body, and the RunResult goes to ExpectErrorReport or is checked field
 * by field. Where a report is to be dismissed, the script supplies the key, so it is fixed before
 * the body runs.
 */
#include <gtest/gtest.h>

#include <new>

#include "platform/error_report_expect.h"
#include "platform/files.h"
#include "support/game_run.h"

namespace qm::error_report_test {
namespace {
using test::TestProgram;

TEST(ErrorReport, ShowsTheMessageWaitsForAKeyAndEndsWithStatusOne) {
  TestProgram t("key Enter\n");
  testing::internal::CaptureStderr();
  auto r = t.run([](Program& p) { OpenForInput(p, ".\\DATA\\NOPE.DAT", 1); });
  std::string err = testing::internal::GetCapturedStderr();
  test::ExpectErrorReport(t, r, "File not found: DATA\\NOPE.DAT");
  // ExpectErrorReport compares just the first characters of the detail; this asks for the whole of
  // it, with nothing after the file name.
  EXPECT_EQ(r.detail, "File not found: DATA\\NOPE.DAT");
  EXPECT_EQ(t.program.display.screen.mode(), ScreenMode::Text);
  EXPECT_NE(err.find("File not found: DATA\\NOPE.DAT"), std::string::npos) << err;
  EXPECT_EQ(DescribeEnd(r), "error File not found: DATA\\NOPE.DAT");
}

// The end line is the error alone, however the run of keys goes on while the report waits (here
// a step of the script that fails).
TEST(ErrorReport, TheEndLineIsTheErrorAlone) {
  TestProgram t("until \"Never on any screen\" 1\n");
  testing::internal::CaptureStderr();
  auto r = t.run([](Program& p) { OpenForInput(p, ".\\DATA\\BMP-LIB9.DAT", 1); });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(DescribeEnd(r), "error File not found: DATA\\BMP-LIB9.DAT");
}

TEST(ErrorReport, WaitsForTheNextKey) {
  // The script would last 2 + 5 = 7 seconds, so an end just after 2 shows that Enter released the
  // report.
  TestProgram t("wait 2\nkey Enter\nwait 5\n");
  auto r = t.run([](Program& p) { DeleteFile(p, "KELD-SAV.DAT"); });
  test::ExpectErrorReport(t, r, "File not found: KELD-SAV.DAT");
  EXPECT_GE(t.host.programSeconds(), 2.0);
  EXPECT_LT(t.host.programSeconds(), 2.1);  // the key ended it, not the end of the script
}

TEST(ErrorReport, MemoryRunningOutIsReportedLikeAnyPlatformError) {
  TestProgram t("key Enter\n");
  // File 1 is still open for output when the exception leaves the body, so the unfinished file
  // must be dropped too.
  OpenForOutput(t.program, "KELD-SAV.DAT", 1);
  auto r = t.run([](Program&) { throw std::bad_alloc(); });
  test::ExpectErrorReport(t, r, "Out of memory");
  EXPECT_FALSE(t.program.files.isOpen(1));
  EXPECT_FALSE(t.folder.exists("KELD-SAV.DAT"));
}

TEST(ErrorReport, TheProgramsOwnEndsExitWithStatusZero) {
  struct Case {
    ProgramEnd::Kind kind;
    const char* detail;
    const char* line;
  };
  const Case cases[] = {
      {ProgramEnd::Kind::Finished, "", "end"},
      {ProgramEnd::Kind::HandOff, "MAP-M.PBC", "chain MAP-M.PBC"},
      {ProgramEnd::Kind::HostStopped, "script end", "stopped script end"},
  };
  for (const Case& c : cases) {
    TestProgram t;
    auto r = t.run([&](Program&) { throw ProgramEnd{c.kind, c.detail}; });
    EXPECT_EQ(r.status, 0) << c.line;
    EXPECT_FALSE(r.platformError);
    EXPECT_EQ(DescribeEnd(r), c.line);
  }
}

}  // namespace
}  // namespace qm::error_report_test
