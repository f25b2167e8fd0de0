/*
 * Plays the menu's melody one symbol per call, so that the menu can look for keys between steps.
 * MenuMelodyStep translates the symbol at p.menuMelody into a music macro and then advances the
 * position. At the end of a piece it goes on to the next, and after the third back to the first.
 */
#include <array>
#include <string>
#include <string_view>

#include "menus/main_menu.h"
#include "platform/music.h"

namespace qm {
namespace {

// The melody's three pieces, one symbol a step: an octave digit, a note letter ("F" is F sharp)
// or a blank (a rest).
constexpr std::string_view kPiece1 =
    "0ee          ee  ee              ee          ee  ee              "
    "2eeeeddddeeeeFFFFgggggggg    ggaaggggFFFFeeeeddd";
constexpr std::string_view kPiece2 =
    "deeeeeeee        eeeeddddeeeeggggbbbbbbbb    3dd2bbaaaaggggFFFFddddeeeeeeee    "
    "aabb3cccccc2bbaaaa3ddcc2bbbbbbaag";
constexpr std::string_view kPiece3 =
    "ggg3cc2bbaaaaaaggFFFFggaabbbbbbbb    "
    "aabb3cccccc2bbaaaa3ddcc2bbbbbbaagggg3cc2bbaaaaaaggFFFFggFFeeeeeeee        ";
static_assert(kPiece1.size() == 113);
static_assert(kPiece2.size() == 112);
static_assert(kPiece3.size() == 111);

constexpr std::array<std::string_view, 3> kPieces = {kPiece1, kPiece2, kPiece3};

}  // namespace

void MenuMelodyStep(Program& p) {
  MenuMelody& m = p.menuMelody;
  const std::string_view piece = kPieces[static_cast<std::size_t>(m.piece - 1)];
  const char symbol = piece[static_cast<std::size_t>(m.position - 1)];
  // An octave digit takes up a step of its own without sounding a note; it sets the octave for the
  // notes that follow.
  if (symbol == '0' || symbol == '2' || symbol == '3') {
    p.menuOctave = std::string("o") + symbol;
    PlayMacro(p, p.menuOctave);
  } else if (symbol == 'F') {
    // The plus makes the sharp; sent as it stands, the letter would play F natural.
    PlayMacro(p, "f+");
  } else if (symbol == ' ') {
    // A 32nd rest, as long as the notes after the l32 that MainMenu plays.
    PlayMacro(p, "p32");
  } else {
    PlayMacro(p, std::string(1, symbol));
  }
  // Positions count from 1, so the last valid one equals the piece's size.
  if (++m.position > static_cast<int>(piece.size())) {
    m.position = 1;
    // Piece 1 gives 1 % 3 + 1 = 2, and piece 3 gives 3 % 3 + 1 = 1.
    m.piece = m.piece % 3 + 1;
  }
}

}  // namespace qm
