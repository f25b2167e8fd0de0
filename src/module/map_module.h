// The stand-in map module: what a map module of the game is at its edges. It reads the hand-off
// file the front end wrote, shows the map of its own map code, lets the hero walk it, talk to
// its people and read its signs, save at its save point, walk out to the neighbouring maps, and
// return to the front end.
#pragma once

#include <string>
#include <vector>

#include "game/program.h"
#include "game/run.h"
#include "saves/hand_off_file.h"

namespace qm {

inline constexpr const char* kFrontEndName = "quillmarch";

// The map code a module's file name stands for: "MAP-C.PBC" is map C. 0 when the name is not a
// map module's.
char MapCodeOfModule(std::string_view fileName);

// The module's main line for map code `code`: never returns normally.
void MapModuleMain(Program& p, char code);

// The whole module on a host: its main line and one of its ends (every end unwinds to here).
RunResult RunMapModule(Host& host, const RunOptions& options, char code);

// The player's language as the module knows it before it starts: the hand-off file's in the
// current folder (1 English, 2 Spanish, 0 not known).
inline int ModuleLanguage() {
  return HandOffLanguage(".");
}

// Saves the game at the save point: the lowest progress flag not yet set is set, the state is
// composed into a save record for this map, and line `menuChoice` of "KELD-SAV.DAT" is replaced
// (the file is rewritten whole, atomically; its other lines stay as they were).
void SaveAtSavePoint(Program& p, char code);

}  // namespace qm
