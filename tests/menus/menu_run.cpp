/*
 * Runs the main menu inside a test program and turns what it leaves behind into values a test can
 * compare. RunMenu writes the save file and sets the unlock state, lets the key script drive the
 * menu, then copies out the results. The other functions work on such values: UsedRecord composes
 * a save line to put in, CueCount looks for a cue's notes among the recorded sounds, and RowText
 * and TextAt read the screen as UTF-8.
 */
#include "menus/menu_run.h"

#include <cmath>

#include "menus/main_menu.h"
#include "platform/cp437.h"
#include "platform/music_macro.h"
#include "saves/record.h"
#include "saves/save_file.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::test {

MenuRun RunMenu(const std::string& keyScript, const MenuSetup& setup) {
  TestProgram t(keyScript, 1, setup.language);
  t.folder.write("KELD-SAV.DAT", setup.saveFile);
  MenuRun run;
  Program& p = t.program;
  p.extrasAvailable = setup.extras ? 1 : 0;
  p.unlockCodes = setup.unlockCodes;
  run.result = t.run([&](Program& q) {
    BuildSlotSummaries(q);
    q.music.recording = true;
    // This is assigned only if the menu returns; when the host stops the program first, the code
    // keeps its initial 0.
    run.code = MainMenu(q, setup.mode);
  });
  // The results are copied because the test program that owns them ends with this function.
  run.screen = p.display.screen;
  run.sounds = p.music.recorded;
  run.saveFile = t.folder.read("KELD-SAV.DAT");
  run.table = p.slotSummary;
  run.seconds = t.host.programSeconds();
  return run;
}

std::string UsedRecord(int flags, bool hard) {
  GameState g = StateWithFlags(flags);
  g.difficulty = hard ? 1 : 0;
  return ComposeSaveRecord(g);
}

namespace {

struct Note {
  int index;  // 12 x octave + semitone; -1 for a rest
  double samples;
};

// A 64th note at tempo 120 lasts 1500 samples.
std::vector<Note> CueNotes(int cue) {
  switch (cue) {
    case 2:  // "mno3l64ababao4l16dp32"
      return {{45, 1500}, {47, 1500}, {45, 1500}, {47, 1500}, {45, 1500}, {50, 6000}};
    case 16:  // "mll64o2bagfedc"
      return {{35, 1500}, {33, 1500}, {31, 1500}, {29, 1500}, {28, 1500}, {26, 1500}, {24, 1500}};
    case 23:  // "o3l8c"
      return {{36, 12000}};
  }
  return {};
}

bool Matches(const SoundEvent& e, const Note& n) {
  return std::abs(e.frequencyHz - NoteFrequencyHz(n.index)) < 0.01 &&
         std::abs(e.lengthSamples - n.samples) < 1;
}

}  // namespace

int CueCount(const std::vector<SoundEvent>& sounds, int cue) {
  // The cue must be one that CueNotes lists, since an empty note list would match at each
  // position.
  const std::vector<Note> notes = CueNotes(cue);
  int count = 0;
  // Adding on the left keeps the unsigned sizes from wrapping when there are fewer sounds than
  // notes.
  for (std::size_t i = 0; i + notes.size() <= sounds.size(); ++i) {
    bool all = true;
    for (std::size_t k = 0; k < notes.size() && all; ++k) all = Matches(sounds[i + k], notes[k]);
    if (all) ++count;
  }
  return count;
}

std::string RowText(const Screen& screen, int row) {
  std::string text = screen.rowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return Utf8FromCp437(text);
}

// Rows and columns count from 1. The cut is made before the conversion, while one byte is still
// one column; "Vacío." is six columns but seven bytes in UTF-8.
std::string TextAt(const Screen& screen, int row, int col, int length) {
  return Utf8FromCp437(screen.rowText(row).substr(static_cast<std::size_t>(col - 1),
                                                  static_cast<std::size_t>(length)));
}

}  // namespace qm::test
