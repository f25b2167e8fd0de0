// The program-wide state of the front end, on top of the machine it runs on. One Program is one
// run of the game; tests may run many in one process.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace qm {

// The values handed to the game module (see the hand-off file's layout in hand_off.h).
struct GameState {
  std::array<std::int16_t, 320> progressFlags{};
  std::array<std::int16_t, 5> tallies{};
  std::int16_t valueA = 0;
  std::int16_t valueB = 0;
  std::int16_t valueC = 0;
  std::int16_t valueD = 0;
  float amount = 0;  // whole numbers 0-999999
  std::int16_t wideValue = 0;
  std::int16_t randomPick = 0;
  std::int16_t digitCode = 0;
  std::string digitOrder;  // eight digits
  std::string mapCode;     // one character
  std::int16_t entryValue = 0;
  std::int16_t difficulty = 0;
  bool operator==(const GameState&) const = default;
};

// The choice codes MainMenu returns: 1-5 a save file, then these.
inline constexpr int kChoiceExit = 6;
inline constexpr int kChoiceScriptViewer = 7;
inline constexpr int kChoiceTilesetViewer = 8;
inline constexpr int kChoiceGraphicViewer = 9;
inline constexpr int kChoiceBestiary = 10;
inline constexpr int kChoiceSoundTest = 11;

// What the main menu shows of one save slot.
struct SlotSummary {
  std::string saveLine;  // the slot's line of the save file: "E" (or any one character) or a record
  std::string caption;   // "Empty." or the completion, in code page 437
  int captionColour = 0;  // the caption's colour
  std::string hardMark;   // the record's last character ("1" in hard mode); "" for an empty slot
  bool operator==(const SlotSummary&) const = default;
};

// Where the main menu's melody stands: piece 1-3 and position from 1.
struct MenuMelody {
  int piece = 1;
  int position = 1;
};

struct Program : Machine {
  using Machine::Machine;

  int language = 0;  // 1 English, 2 Spanish; 0 until chosen
  std::string moduleExtension;
  std::array<std::string, 5> unlockCodes;  // "" when locked
  int extrasAvailable = 0;
  std::array<SlotSummary, 6> slotSummary;  // slots 1-5 (index 0 unused)
  int menuChoice = 0;
  GameState game;
  std::string menuOctave;
  MenuMelody menuMelody;
  int scriptPortraits = 1;
  int scriptDelay = 1;
};

// The literal of the current language, converted from UTF-8 to code page 437. English shows
// when language is 1, Spanish otherwise.
std::string Say(const Program& p, std::string_view english, std::string_view spanish);

}  // namespace qm
