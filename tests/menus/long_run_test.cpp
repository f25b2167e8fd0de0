// An hour of program time on the main menu, in the headless host: the melody plays 180 rounds
// of 20 seconds and stands where it stood an hour before, the memory in use does not grow, and
// a key is still answered at the end.
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "launcher/run.h"
#include "support/game_run.h"

namespace qm::long_run_test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif
#else
constexpr bool kPlainAllocator = true;
#endif

// What a run under AddressSanitizer says of the memory checks it cannot make.
constexpr const char* kNoHeapCheck =
    "the memory in use is not checked: AddressSanitizer's allocator keeps freed memory aside, "
    "and mallinfo2 counts only the plain allocator's";

struct MenuHour {
  MenuMelody melody;
  double seconds = 0;
  long heapGrowth = 0;  // bytes in use after the run, less before it
  int markRow = 0;      // the row of the cursor mark at the end
};

// The menu in English, then `seconds` of program time on it, then Down.
MenuHour StayOnTheMenu(int seconds) {
  test::TestProgram t("key 1\nkey Escape\nuntil \"PRESS ENTER\"\nwait 0.5\nkey Enter\nwait " +
                      std::to_string(seconds) + "\nkey Down\nwait 0.5\n");
  const long before = static_cast<long>(mallinfo2().uordblks);
  const RunResult r = t.run(ProgramMain);
  MenuHour h;
  h.heapGrowth = static_cast<long>(mallinfo2().uordblks) - before;
  EXPECT_EQ(DescribeEnd(r), "stopped script end");
  h.melody = t.program.menuMelody;
  h.seconds = t.host.programSeconds();
  for (int row = 1; row <= 25; ++row)
    if (t.program.display.screen.cell(row, 4).ch == 16) h.markRow = row;
  EXPECT_NE(t.program.display.screen.rowText(h.markRow).find("FILE 2"), std::string::npos);
  return h;
}

TEST(LongRun, AnHourOnTheMainMenuStaysInStepAndFlat) {
  StayOnTheMenu(1);  // what the process sets up once, at its first program, is not counted
  const MenuHour first = StayOnTheMenu(600);
  const MenuHour hour = StayOnTheMenu(600 + 3600);
  const MenuHour halfARoundMore = StayOnTheMenu(600 + 3610);
  EXPECT_DOUBLE_EQ(hour.seconds - first.seconds, 3600.0);
  // 180 rounds later the melody is at the very note it was at: not one has slipped.
  EXPECT_EQ(hour.melody.piece, first.melody.piece);
  EXPECT_EQ(hour.melody.position, first.melody.position);
  EXPECT_EQ(hour.markRow, first.markRow);
  // (It does move: half a round more and it stands elsewhere.)
  EXPECT_NE(halfARoundMore.melody.piece * 1000 + halfARoundMore.melody.position,
            first.melody.piece * 1000 + first.melody.position);
  if (!kPlainAllocator) GTEST_SKIP() << kNoHeapCheck;
  EXPECT_LT(hour.heapGrowth - first.heapGrowth, 4 * 1024)
      << "in use after 10 minutes " << first.heapGrowth << " bytes, an hour later "
      << hour.heapGrowth;
}

// Round trips from the main menu through the extras list into each viewer in turn and back.
long HeapGrowthOfRoundTrips(int trips) {
  std::string keys = "key 1\nkey Escape\nuntil \"PRESS ENTER\"\nwait 0.5\nkey Enter\nwait 1\n";
  for (int trip = 0; trip < trips; ++trip) {
    keys += "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nwait 0.5\n";
    for (int down = 0; down < trip % 5; ++down) keys += "key Down\n";
    keys += "key Enter\nwait 1\nkey Escape\nwait 1\n";
  }
  test::TestProgram t(keys);
  t.folder.write("DATA/EXTRAS.DAT",
                 "5A0F3C9E1\r\nB7D24E6A0\r\n3E9C1F5B7\r\nD06A8B2C4\r\n9F4E7A1D3\r\n");
  const long before = static_cast<long>(mallinfo2().uordblks);
  const RunResult r = t.run(ProgramMain);
  const long growth = static_cast<long>(mallinfo2().uordblks) - before;
  EXPECT_EQ(DescribeEnd(r), "stopped script end");
  // Back on the main menu, the mark on the first file.
  int fileOne = 0;
  for (int row = 1; row <= 25; ++row)
    if (t.program.display.screen.rowText(row).find("FILE 1") != std::string::npos) fileOne = row;
  EXPECT_NE(fileOne, 0) << t.program.display.screen.gridUtf8();
  EXPECT_EQ(t.program.display.screen.cell(fileOne, 4).ch, 16);
  return growth;
}

TEST(LongRun, AThousandRoundTripsThroughTheViewersLeaveNothingBehind) {
  HeapGrowthOfRoundTrips(5);
  const long hundred = HeapGrowthOfRoundTrips(100);
  const long thousand = HeapGrowthOfRoundTrips(1100);
  if (!kPlainAllocator) GTEST_SKIP() << kNoHeapCheck;
  EXPECT_LT(thousand - hundred, 4 * 1024)
      << "in use after 100 round trips " << hundred << " bytes, after 1100 " << thousand;
}

}  // namespace
}  // namespace qm::long_run_test
