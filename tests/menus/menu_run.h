// Runs the main menu on its own through the headless host, with a save file, an unlock state and
// a key script, and keeps what a test looks at: the choice code, the screen, the sounds, the save
// file and the slot summary table.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/run.h"
#include "platform/music.h"
#include "platform/screen.h"
#include "saves/save_records.h"

namespace qm::test {

inline const std::string kFiveEmptySlots = "E\r\nE\r\nE\r\nE\r\nE\r\n";

struct MenuSetup {
  int language = 1;
  int mode = 1;
  bool extras = false;
  std::array<std::string, 5> unlockCodes{};
  std::string saveFile = kFiveEmptySlots;  // the bytes of KELD-SAV.DAT
};

struct MenuRun {
  int code = 0;  // 0 when the menu did not return
  RunResult result;
  Screen screen;
  std::vector<SoundEvent> sounds;
  std::string saveFile;
  std::array<SlotSummary, 6> table;
  double seconds = 0;
};

MenuRun RunMenu(const std::string& keyScript, const MenuSetup& setup = {});

// A used slot's record: the first `flags` progress flags set, hard mode or not.
std::string UsedRecord(int flags, bool hard = false);

// How often a cue's notes were played. Cues 2, 16 and 23 are known by their notes and lengths.
int CueCount(const std::vector<SoundEvent>& sounds, int cue);

// A text row of the screen as UTF-8 without trailing blanks.
std::string RowText(const Screen& screen, int row);
// The text at (row, col) of the given length, as UTF-8.
std::string TextAt(const Screen& screen, int row, int col, int length);

}  // namespace qm::test
