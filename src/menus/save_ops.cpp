/*
 * Asks the questions for copying or erasing a save slot on the file's own menu row, then writes
 * the save file anew from memory. Both dialogues change an entry of p.slotSummary only after a
 * yes. Whatever the answer, they finish with RewriteSaveFile and then DrawSlotSummaries, since the
 * prompt has covered a caption.
 */
#include "menus/save_ops.h"

#include <string>
#include <string_view>

#include "menus/main_menu.h"
#include "menus/menu_screen.h"
#include "platform/files.h"
#include "saves/save_file.h"
#include "sound/cues.h"

namespace qm {
namespace {

constexpr int kPromptColour = 12;
constexpr int kPromptColumn = kCaptionColumn;

// The prompts stand over the file's caption; each is 29 characters with its trailing blanks.
constexpr std::string_view kCopyTargetEnglish = "COPY TO WHERE? [1,2,3,4,5]   ";
constexpr std::string_view kCopyTargetSpanish = "¿COPIAR A DONDE? [1,2,3,4,5] ";
constexpr std::string_view kCopySureEnglish = "ARE YOU SURE?  [Y/N]         ";
constexpr std::string_view kCopySureSpanish = "¿ESTAS SEGURO?  [S/N]        ";
constexpr std::string_view kEraseSureEnglish = "ERASE THIS FILE?  [Y/N]      ";
constexpr std::string_view kEraseSureSpanish = "¿BORRAR ESTE ARCHIVO?  [S/N] ";
// The equal widths let one prompt cover another completely. Characters are counted, not bytes,
// because "¿" takes two bytes in UTF-8 but one cell on the screen.
static_assert(Cp437Length(kCopyTargetEnglish) == 29 && Cp437Length(kCopyTargetSpanish) == 29);
static_assert(Cp437Length(kCopySureEnglish) == 29 && Cp437Length(kCopySureSpanish) == 29);
static_assert(Cp437Length(kEraseSureEnglish) == 29 && Cp437Length(kEraseSureSpanish) == 29);

void WritePrompt(Program& p, int row, std::string_view english, std::string_view spanish) {
  WriteAt(p, row, kPromptColumn, kPromptColour, Say(p, english, spanish));
}

// Waits at a confirmation prompt: "Y" or "S" is yes in both languages, "N" or Escape is no,
// every other key is ignored.
bool Confirmed(Program& p) {
  for (;;) {
    const std::string key = NextMenuKey(p);
    if (key == "Y" || key == "S") return true;
    if (key == "N" || key == kKeyEscape) return false;
  }
}

}  // namespace

void CopySaveFile(Program& p, int row) {
  // Row 19, for example, gives slot 19 - 16 = 3.
  const int s = SlotOfRow(row);
  WritePrompt(p, row, kCopyTargetEnglish, kCopyTargetSpanish);
  // Escape here leaves without a copy; a no at the second question comes back to this loop to
  // choose another target.
  for (;;) {
    const std::string key = NextMenuKey(p);
    if (key == kKeyEscape) break;
    // The length test also sends the empty string of a poll without a key round again.
    if (key.size() != 1 || key[0] < '1' || key[0] > '5') continue;
    const int t = key[0] - '0';
    WritePrompt(p, row, kCopySureEnglish, kCopySureSpanish);
    if (Confirmed(p)) {
      p.slotSummary[static_cast<std::size_t>(t)] = p.slotSummary[static_cast<std::size_t>(s)];
      PlayCue(p, kCueChosen);
      break;
    }
    WritePrompt(p, row, kCopyTargetEnglish, kCopyTargetSpanish);
  }
  RewriteSaveFile(p);
  DrawSlotSummaries(p);
}

void DeleteSaveFile(Program& p, int row) {
  const int s = SlotOfRow(row);
  WritePrompt(p, row, kEraseSureEnglish, kEraseSureSpanish);
  if (Confirmed(p)) {
    p.slotSummary[static_cast<std::size_t>(s)] = EmptySlotSummary(p, "E");
    PlayCue(p, kCueErased);
  }
  RewriteSaveFile(p);
  DrawSlotSummaries(p);
}

void RewriteSaveFile(Program& p) {
  OpenForOutput(p, kSaveFileName, 1);
  // Every slot is written, changed or not, in the order 1 to kSlotCount; entry 0 of slotSummary
  // has no line here.
  for (int slot = 1; slot <= kSlotCount; ++slot)
    WriteLine(p, 1, p.slotSummary[static_cast<std::size_t>(slot)].saveLine);
  Close(p, 1);
}

}  // namespace qm
