// The map module: the game's story layer. It reads the hand-off file the front end wrote, and
// walks the whole land in one program: each place's map with its people, signs and events in the
// story's order, the way on opened at each place's turning point, saving into the slot, and the
// ending, after which it returns to the front end.
#pragma once

#include <string>
#include <vector>

#include "core/program.h"
#include "core/run.h"
#include "saves/hand_off_file.h"

namespace qm {

inline constexpr const char* kFrontEndName = "quillmarch";

// The map code a module's file name stands for: "MAP-C.PBC" is map C. 0 when the name is not a
// map module's.
char MapCodeOfModule(std::string_view fileName);

struct ModuleOptions {
  bool cheats = false;  // U opens every extra, A-O travel to a place's start
};

// The module's main line for map code `code`: never returns normally.
void MapModuleMain(Program& p, char code, const ModuleOptions& options = {});

// The whole module on a host: its main line and one of its ends (every end unwinds to here);
// options.cheats opens the cheat keys.
RunResult RunMapModule(Host& host, const RunOptions& options, char code);

// The player's language as the module knows it before it starts: the hand-off file's in the
// current folder (1 English, 2 Spanish, 0 not known).
inline int ModuleLanguage() {
  return HandOffLanguage(".");
}

// Saves the game into its slot: the state is composed into a save record for map `code`, and
// line `menuChoice` of "KELD-SAV.DAT" is replaced (the file is rewritten whole, atomically; its
// other lines stay as they were). No progress flag changes.
void SaveAtSavePoint(Program& p, char code);

}  // namespace qm
