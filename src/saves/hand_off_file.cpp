#include "saves/hand_off_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/helpers.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/files.h"
#include "saves/record_format.h"

namespace qm {
namespace {

constexpr int kHandOffFile = 1;

// What one run of lines holds: `count` lines from `firstLine` (counted from 1), each a number
// from lowest to highest unless the kind says otherwise (DigitPairs: `digits` digits, each pair
// in the range). The ranges are those a save record can carry (record_format.h), so that a state
// read from the file can always be saved again. `get` gives the text of the run's line i (from
// 0) for the program's state, and `set` stores one that has passed the field's test (its
// number, and its text); a constant line has neither.
struct HandOffField {
  enum class Kind { Number, DigitPairs, Character };
  int firstLine;
  int count;
  std::string_view name;
  Kind kind;
  long lowest;
  long highest;
  std::size_t digits;
  std::string (*get)(const Program& p, std::size_t i);
  void (*set)(Program& p, std::size_t i, const std::string& text, long number);
};

constexpr const RecordField& Field(RecordFieldIndex i) {
  return kRecordFields[i];
}

using Kind = HandOffField::Kind;
std::int16_t Word(long number) {
  return static_cast<std::int16_t>(number);
}

constexpr std::array<HandOffField, 18> kHandOffFields{{
    {1, 320, "progress flag", Kind::Number, 0, 1, 0,
     [](const Program& p, std::size_t i) { return IntToStr(p.game.progressFlags[i]); },
     [](Program& p, std::size_t i, const std::string&, long n) {
       p.game.progressFlags[i] = Word(n);
     }},
    {321, 5, "tally", Kind::Number, Field(kTalliesField).lowest, Field(kTalliesField).highest, 0,
     [](const Program& p, std::size_t i) { return IntToStr(p.game.tallies[i]); },
     [](Program& p, std::size_t i, const std::string&, long n) { p.game.tallies[i] = Word(n); }},
    {326, 1, "language", Kind::Number, 1, 2, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.language); },
     [](Program& p, std::size_t, const std::string&, long n) { p.language = Word(n); }},
    {327, 1, "save slot", Kind::Number, 1, 5, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.menuChoice); },
     [](Program& p, std::size_t, const std::string&, long n) { p.menuChoice = Word(n); }},
    {328, 1, "valueA", Kind::Number, Field(kValueAField).lowest, Field(kValueAField).highest, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.game.valueA); },
     [](Program& p, std::size_t, const std::string&, long n) { p.game.valueA = Word(n); }},
    {329, 1, "valueB", Kind::Number, Field(kValueBField).lowest, Field(kValueBField).highest, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.game.valueB); },
     [](Program& p, std::size_t, const std::string&, long n) { p.game.valueB = Word(n); }},
    {330, 1, "valueC", Kind::Number, Field(kValueCField).lowest, Field(kValueCField).highest, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.game.valueC); },
     [](Program& p, std::size_t, const std::string&, long n) { p.game.valueC = Word(n); }},
    {331, 1, "valueD", Kind::Number, Field(kValueDField).lowest, Field(kValueDField).highest, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.game.valueD); },
     [](Program& p, std::size_t, const std::string&, long n) { p.game.valueD = Word(n); }},
    // Three base-100 digits in the record; a whole number, written plainly.
    {332, 1, "amount", Kind::Number, 0, Field(kAmountField).highest * 10101L, 0,
     [](const Program& p, std::size_t) { return IntToStr(std::lround(p.game.amount)); },
     [](Program& p, std::size_t, const std::string&, long n) {
       p.game.amount = static_cast<float>(n);
     }},
    // Its half in the record, its low bit a flag digit.
    {333, 1, "wideValue", Kind::Number, 0, Field(kWideHalfField).highest * 2 + 1, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.game.wideValue); },
     [](Program& p, std::size_t, const std::string&, long n) { p.game.wideValue = Word(n); }},
    {334, 1, "randomPick", Kind::Number, Field(kRandomPickField).lowest,
     Field(kRandomPickField).highest, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.game.randomPick); },
     [](Program& p, std::size_t, const std::string&, long n) { p.game.randomPick = Word(n); }},
    // Two pairs of digits, eight digits in four pairs: each pair within the field's range.
    {335, 1, "digitCode", Kind::DigitPairs, Field(kDigitCodeField).lowest,
     Field(kDigitCodeField).highest, 4,
     [](const Program& p, std::size_t) { return IntToStr(p.game.digitCode); },
     [](Program& p, std::size_t, const std::string&, long n) { p.game.digitCode = Word(n); }},
    {336, 1, "digitOrder", Kind::DigitPairs, Field(kDigitOrderField).lowest,
     Field(kDigitOrderField).highest, 8,
     [](const Program& p, std::size_t) { return p.game.digitOrder; },
     [](Program& p, std::size_t, const std::string& text, long) { p.game.digitOrder = text; }},
    {337, 1, "mapCode", Kind::Character, Field(kMapCodeField).lowest, Field(kMapCodeField).highest,
     0, [](const Program& p, std::size_t) { return p.game.mapCode; },
     [](Program& p, std::size_t, const std::string& text, long) { p.game.mapCode = text; }},
    {338, 1, "constant", Kind::Number, 0, 0, 0, nullptr, nullptr},
    {339, 1, "constant", Kind::Number, 2, 2, 0, nullptr, nullptr},
    {340, 1, "entryValue", Kind::Number, 40, 40, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.game.entryValue); },
     [](Program& p, std::size_t, const std::string&, long n) { p.game.entryValue = Word(n); }},
    // Position 73 of a record.
    {341, 1, "difficulty", Kind::Number, 0, 9, 0,
     [](const Program& p, std::size_t) { return IntToStr(p.game.difficulty); },
     [](Program& p, std::size_t, const std::string&, long n) { p.game.difficulty = Word(n); }},
}};

static_assert(kHandOffFields.front().firstLine == 1);
constexpr bool FieldsCoverTheFile() {
  int next = 1;
  for (const HandOffField& f : kHandOffFields) {
    if (f.firstLine != next) return false;
    if ((f.kind == Kind::DigitPairs) != (f.digits > 0) || (f.get == nullptr) != (f.set == nullptr))
      return false;
    next += f.count;
  }
  return next == kHandOffLineCount + 1;
}
static_assert(FieldsCoverTheFile(), "every line of the hand-off file belongs to one field");

// The text of a field's line i for the program's state; a constant line holds its value.
std::string ValueOf(const Program& p, const HandOffField& f, std::size_t i) {
  return f.get ? f.get(p, i) : IntToStr(f.lowest);
}

// A number as the file holds one: decimal digits, a minus sign before a negative one, nothing
// else; no leading zero (but 0 itself) and no "-0", so each value has one way to be written.
std::optional<long> PlainNumber(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  if (text == "-0") return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// What a line of the field must be, in both languages, for the message.
std::pair<std::string, std::string> Expected(const HandOffField& f) {
  const std::string low = IntToStr(f.lowest), high = IntToStr(f.highest);
  switch (f.kind) {
    case HandOffField::Kind::DigitPairs:
      return {"pairs of digits, each from " + low + " to " + high,
              "pares de cifras, cada uno de " + low + " a " + high};
    case HandOffField::Kind::Character:
      return {"one character of code " + low + " to " + high + " other than 127",
              "un carácter de código " + low + " a " + high + " distinto del 127"};
    case HandOffField::Kind::Number:
      if (f.lowest == f.highest) return {low, low};
      return {"a whole number from " + low + " to " + high,
              "un número entero de " + low + " a " + high};
  }
  return {};
}

// The number a line stands for when it is right for its field.
std::optional<long> Checked(const HandOffField& f, const std::string& text) {
  switch (f.kind) {
    case HandOffField::Kind::Number: {
      const std::optional<long> n = PlainNumber(text);
      if (!n || *n < f.lowest || *n > f.highest) return std::nullopt;
      return n;
    }
    case HandOffField::Kind::DigitPairs: {
      if (text.size() != f.digits || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
      for (std::size_t i = 0; i < f.digits; i += 2) {
        const int pair = (text[i] - '0') * 10 + (text[i + 1] - '0');
        if (pair < f.lowest || pair > f.highest) return std::nullopt;
      }
      return PlainNumber(text);
    }
    case HandOffField::Kind::Character: {
      const int code = text.size() == 1 ? static_cast<unsigned char>(text[0]) : -1;
      // Printable: no control character, not 127.
      if (code < f.lowest || code > f.highest || code == 127) return std::nullopt;
      return code;
    }
  }
  return std::nullopt;
}

[[noreturn]] void Refuse(const std::string& english, const std::string& spanish) {
  throw PlatformError(Cp437(english) + "\n" + Cp437(spanish));
}

}  // namespace

std::vector<std::string> HandOffLines(const Program& p) {
  std::vector<std::string> lines;
  for (const HandOffField& f : kHandOffFields)
    for (std::size_t i = 0; i < static_cast<std::size_t>(f.count); ++i)
      lines.push_back(ValueOf(p, f, i));
  return lines;
}

void WriteHandOffFile(Program& p) {
  OpenForOutput(p, kHandOffFileName, kHandOffFile);
  for (const std::string& line : HandOffLines(p)) WriteLine(p, kHandOffFile, line);
  Close(p, kHandOffFile);
}

void ReadHandOffFile(Program& p) {
  if (!FileSize(p, kHandOffFileName))
    Refuse("The hand-off file KELD.SWP is missing: start the game with quillmarch.",
           "Falta el archivo de traspaso KELD.SWP: inicie el juego con quillmarch.");
  std::vector<std::string> lines;
  OpenForInput(p, kHandOffFileName, kHandOffFile);
  while (!AtEnd(p, kHandOffFile) && lines.size() <= kHandOffLineCount)
    lines.push_back(ReadLine(p, kHandOffFile));
  Close(p, kHandOffFile);
  if (lines.size() > kHandOffLineCount)
    Refuse("KELD.SWP has more than 341 lines; a hand-off file has exactly 341.",
           "KELD.SWP tiene más de 341 líneas; un archivo de traspaso tiene exactamente 341.");
  if (lines.size() < kHandOffLineCount) {
    const std::string n = IntToStr(static_cast<long>(lines.size()));
    Refuse("KELD.SWP ends at line " + n + "; a hand-off file has exactly 341 lines.",
           "KELD.SWP termina en la línea " + n + "; un archivo de traspaso tiene exactamente 341.");
  }
  // Every line is tested before anything is set, so that a refused file changes nothing.
  std::vector<long> numbers(lines.size());
  for (const HandOffField& f : kHandOffFields)
    for (int line = f.firstLine; line < f.firstLine + f.count; ++line) {
      const std::string& text = lines[static_cast<std::size_t>(line - 1)];
      const std::optional<long> n = Checked(f, text);
      if (n) {
        numbers[static_cast<std::size_t>(line - 1)] = *n;
        continue;
      }
      const std::string shown = Utf8FromCp437(Excerpt(text));
      const auto [english, spanish] = Expected(f);
      const std::string where = IntToStr(line) + " (" + std::string(f.name) + "): \"" + shown;
      Refuse("KELD.SWP, line " + where + "\" is not " + english + ".",
             "KELD.SWP, línea " + where + "\" no es " + spanish + ".");
    }
  for (const HandOffField& f : kHandOffFields) {
    if (!f.set) continue;
    for (std::size_t i = 0; i < static_cast<std::size_t>(f.count); ++i) {
      const auto index = static_cast<std::size_t>(f.firstLine - 1) + i;
      f.set(p, i, lines[index], numbers[index]);
    }
  }
}

int HandOffLanguage(const std::filesystem::path& gameDir) {
  std::string text;
  try {
    text = ReadWholeFile(gameDir / kHandOffFileName);
  } catch (const PlatformError&) {
    return 0;
  }
  for (const HandOffField& f : kHandOffFields) {
    if (f.name != "language") continue;
    std::size_t start = 0;
    for (int line = 1; line < f.firstLine && start != std::string::npos; ++line) {
      start = text.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return 0;
    std::string line = text.substr(start, text.find_first_of("\r\n", start) - start);
    const std::optional<long> n = Checked(f, line);
    return n ? static_cast<int>(*n) : 0;
  }
  return 0;
}

}  // namespace qm
