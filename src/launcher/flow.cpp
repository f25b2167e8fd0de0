/*
 * Drives the program from the title to its end. TopLevelFlow alternates between the main menu and
 * the viewer its choice code names, while a save slot choice goes through SaveSlotPath to the game
 * module. p.menuChoice carries the choice from the menu to the code that acts on it. Control
 * doesn't come back to the caller: ExitScreen throws ProgramEnd, and SaveSlotPath finishes in
 * HandOffToGame.
 */
#include "launcher/flow.h"

#include <string>

#include "core/helpers.h"
#include "launcher/new_game.h"
#include "menus/main_menu.h"
#include "menus/title.h"
#include "platform/files.h"
#include "saves/hand_off.h"
#include "saves/load.h"
#include "saves/save_file.h"
#include "sound/sound_test.h"
#include "viewers/bestiary.h"
#include "viewers/graphic_viewer.h"
#include "viewers/script_viewer.h"
#include "viewers/tileset_viewer.h"

namespace qm {
namespace {

// The maker's web address on the closing screen, the same in both languages.
constexpr const char* kMakerAddress = "www.tavosoft.example";

}  // namespace

void TopLevelFlow(Program& p) {
  TitleSequence(p);
  p.menuChoice = MainMenu(p, 0);
  for (;;) {
    switch (p.menuChoice) {
      case kChoiceExit:
        ExitScreen(p);
      // ExitScreen throws, so control doesn't run on into the next case.
      case kChoiceScriptViewer:
        ScriptViewer(p);
        break;
      case kChoiceTilesetViewer:
        TilesetViewer(p);
        break;
      case kChoiceGraphicViewer:
        GraphicViewer(p);
        break;
      case kChoiceBestiary:
        Bestiary(p);
        break;
      case kChoiceSoundTest:
        SoundTest(p);
        break;
      default:
        SaveSlotPath(p);
    }
    p.menuChoice = MainMenu(p, 1);
  }
}

void SaveSlotPath(Program& p) {
  SetGraphicsMode(p);
  // Done before the read, so that there is a slot line even on a first run or after FileExists
  // deleted an empty file.
  if (!FileExists(p, kSaveFileName)) WriteEmptySaveFile(p);
  const std::string line = ReadOpenedSlotLine(p);
  // The line's length tells the slot's state: one character starts a new game, kRecordLength loads
  // a saved one, and anything else counts as corrupt.
  if (line.size() == 1)
    NewGameInit(p);
  else if (line.size() == static_cast<std::size_t>(kRecordLength))
    LoadSavedGame(p);
  else
    SaveCorruptFatal(p);
  HandOffToGame(p);
}

void ExitScreen(Program& p) {
  SetTextMode(p);
  PrintLine(p, Say(p, "Thanks for playing Quillmarch!", "¡Gracias por jugar Quillmarch!"));
  PrintLine(p);
  PrintLine(p, Say(p, "Get other TAVO games at:", "Encuentra otros juegos TAVO en:"));
  PrintLine(p, kMakerAddress);
  PrintLine(p);
  PrintLine(p, Say(p, "Press any key.", "Presione cualquier tecla."));
  // Drops keys typed earlier, so that only a fresh one ends the screen.
  FlushKeys(p);
  while (PollKey(p).empty()) {
  }
  throw ProgramEnd{ProgramEnd::Kind::Finished, "exit"};
}

}  // namespace qm
