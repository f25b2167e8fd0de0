// The keys every viewer with a number row shares, tried on each of them: Left and Right change
// the number with wrap-around only on its row, Up and Down move the cursor mark, Escape leaves,
// Enter acts on the number or leaves from the way back.
#include "core/viewer_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "core/helpers.h"
#include "sound/sound_test.h"
#include "support/game_run.h"
#include "viewers/bestiary.h"
#include "viewers/enemies.h"
#include "viewers/graphic_viewer.h"
#include "viewers/script_viewer.h"
#include "viewers/viewer_keys.h"

namespace qm::viewer_keys_test {
namespace {
using test::Repeat;

int NumberAt(const Screen& s, int row, int col) {
  return static_cast<int>(Val(s.rowText(row).substr(static_cast<std::size_t>(col - 1), 6)));
}

// The bestiary shows the enemy's name: its number in the catalogue.
int EnemyShown(const Screen& s) {
  std::string name = s.rowText(16).substr(17, 20);
  name.erase(name.find_last_not_of(' ') + 1);
  for (int n = 1; n <= kEnemyCount; ++n)
    if (EnemyRecord(n).englishName == name) return n;
  return 0;
}

struct ViewerUnderTest {
  const char* name;
  void (*open)(Program&);
  int numberRow;
  int count;
  bool returnRowBelow;  // the way back right below the number row (not so in the script viewer)
  int (*shown)(const Screen&);
};

const ViewerUnderTest kViewers[] = {
    {"sound test", SoundTest, 4, 37, true, [](const Screen& s) { return NumberAt(s, 4, 22); }},
    {"graphic viewer", GraphicViewer, 4, 43, true,
     [](const Screen& s) { return NumberAt(s, 4, 19); }},
    {"bestiary", Bestiary, 16, 29, true, EnemyShown},
    {"script viewer", ScriptViewer, 7, 519, false,
     [](const Screen& s) { return NumberAt(s, 7, 16); }},
};

struct Case {
  const char* what;
  std::string (*keys)(int count);
  int (*number)(int count);  // the number shown afterwards; nullptr: not looked at
  int markBelow;             // the mark on the number row (0) or the row below it (1)
  bool leaves;
  bool needsReturnRowBelow;
};

std::string Rights(int n) {
  return Repeat("key Right\nwait 0.01\n", n);
}

const Case kCases[] = {
    {"nothing pressed", [](int) { return std::string(); }, [](int) { return 1; }, 0, false, false},
    {"Left on 1 wraps to the last", [](int) { return std::string("key Left\n"); },
     [](int count) { return count; }, 0, false, false},
    {"Right after it wraps back to 1", [](int) { return std::string("key Left\nkey Right\n"); },
     [](int) { return 1; }, 0, false, false},
    {"Right counts up", [](int) { return std::string("key Right\nkey Right\n"); },
     [](int) { return 3; }, 0, false, false},
    {"one Right less than the count reaches the last", [](int count) { return Rights(count - 1); },
     [](int count) { return count; }, 0, false, false},
    {"as many Rights as the count come round to 1", [](int count) { return Rights(count); },
     [](int) { return 1; }, 0, false, false},
    {"Up on the number row stays", [](int) { return std::string("key Up\n"); },
     [](int) { return 1; }, 0, false, false},
    {"Down and Up come back, and Left works again",
     [](int) { return std::string("key Down\nkey Up\nkey Left\n"); },
     [](int count) { return count; }, 0, false, false},
    {"other keys change nothing",
     [](int) { return std::string("key x\nkey A\nkey 7\nkey Delete\nkey Space\n"); },
     [](int) { return 1; }, 0, false, false},
    {"Left and Right below the number row leave the number",
     [](int) { return std::string("key Down\nkey Left\nkey Right\nkey Left\n"); },
     [](int) { return 1; }, 1, false, false},
    {"Down on the way back stays", [](int) { return std::string("key Down\nkey Down\n"); },
     [](int) { return 1; }, 1, false, true},
    {"Escape leaves from the number row", [](int) { return std::string("key Escape\n"); }, nullptr,
     0, true, false},
    {"Escape leaves from the row below", [](int) { return std::string("key Down\nkey Escape\n"); },
     nullptr, 0, true, false},
    {"Enter on the way back leaves", [](int) { return std::string("key Down\nkey Enter\n"); },
     nullptr, 0, true, true},
    {"Enter on the number acts and stays", [](int) { return std::string("key Enter\n"); }, nullptr,
     0, false, false},
};

TEST(NumberRowKeys, EveryViewerWithANumberRowTakesThemAlike) {
  for (const ViewerUnderTest& viewer : kViewers) {
    for (const Case& c : kCases) {
      if (c.needsReturnRowBelow && !viewer.returnRowBelow) continue;
      SCOPED_TRACE(std::string(viewer.name) + ": " + c.what);
      test::TestProgram t("wait 0.01\n" + c.keys(viewer.count) + "wait 1\n");
      const RunResult r = t.run(viewer.open);
      ASSERT_FALSE(r.platformError) << r.detail;
      const Screen& s = t.program.display.screen;
      if (c.leaves) {
        EXPECT_EQ(r.kind, ProgramEnd::Kind::Finished) << r.detail;
        EXPECT_EQ(s.mode(), ScreenMode::High);
        continue;
      }
      EXPECT_EQ(r.kind, ProgramEnd::Kind::HostStopped) << "it left";
      if (!c.number) continue;
      EXPECT_EQ(viewer.shown(s), c.number(viewer.count));
      test::ExpectMarkOn(s, viewer.numberRow + c.markBelow, viewer.numberRow, viewer.numberRow + 1);
    }
  }
}

}  // namespace
}  // namespace qm::viewer_keys_test
