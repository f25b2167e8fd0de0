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
  // slotSummary[row][slot]: rows 0-3, slots 1-5 (index 0 unused).
  std::array<std::array<std::string, 6>, 4> slotSummary;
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
