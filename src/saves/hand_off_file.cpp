#include "saves/hand_off_file.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "game/helpers.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/files.h"

namespace qm {
namespace {

constexpr int kHandOffFile = 1;

static_assert(kHandOffFields.front().firstLine == 1);
constexpr bool FieldsCoverTheFile() {
  int next = 1;
  for (const HandOffField& f : kHandOffFields) {
    if (f.firstLine != next) return false;
    next += f.count;
  }
  return next == kHandOffLineCount + 1;
}
static_assert(FieldsCoverTheFile(), "every line of the hand-off file belongs to one field");

// The value of line `line` for the program's state, as the file holds it.
std::string ValueOf(const Program& p, int line) {
  const GameState& g = p.game;
  if (line <= 320) return IntToStr(g.progressFlags[static_cast<std::size_t>(line - 1)]);
  if (line <= 325) return IntToStr(g.tallies[static_cast<std::size_t>(line - 321)]);
  switch (line) {
    case 326:
      return IntToStr(p.language);
    case 327:
      return IntToStr(p.menuChoice);
    case 328:
      return IntToStr(g.valueA);
    case 329:
      return IntToStr(g.valueB);
    case 330:
      return IntToStr(g.valueC);
    case 331:
      return IntToStr(g.valueD);
    case 332:
      return IntToStr(std::lround(g.amount));  // a whole number, written plainly
    case 333:
      return IntToStr(g.wideValue);
    case 334:
      return IntToStr(g.randomPick);
    case 335:
      return IntToStr(g.digitCode);
    case 336:
      return g.digitOrder;
    case 337:
      return g.mapCode;
    case 338:
      return "0";
    case 339:
      return "2";
    case 340:
      return IntToStr(g.entryValue);
    default:
      return IntToStr(g.difficulty);
  }
}

// Sets the state from line `line`, whose text has passed its field's test.
void SetValue(Program& p, int line, const std::string& text, long number) {
  GameState& g = p.game;
  const auto n = static_cast<std::int16_t>(number);
  if (line <= 320) {
    g.progressFlags[static_cast<std::size_t>(line - 1)] = n;
    return;
  }
  if (line <= 325) {
    g.tallies[static_cast<std::size_t>(line - 321)] = n;
    return;
  }
  switch (line) {
    case 326:
      p.language = n;
      break;
    case 327:
      p.menuChoice = n;
      break;
    case 328:
      g.valueA = n;
      break;
    case 329:
      g.valueB = n;
      break;
    case 330:
      g.valueC = n;
      break;
    case 331:
      g.valueD = n;
      break;
    case 332:
      g.amount = static_cast<float>(number);
      break;
    case 333:
      g.wideValue = n;
      break;
    case 334:
      g.randomPick = n;
      break;
    case 335:
      g.digitCode = n;
      break;
    case 336:
      g.digitOrder = text;
      break;
    case 337:
      g.mapCode = text;
      break;
    case 340:
      g.entryValue = n;
      break;
    case 341:
      g.difficulty = n;
      break;
    default:
      break;  // the constant lines
  }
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
      // digitCode holds two pairs, digitOrder four.
      const std::size_t digits = f.name == "digitCode" ? 4 : 8;
      if (text.size() != digits || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
      for (std::size_t i = 0; i < digits; i += 2) {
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
  for (int line = 1; line <= kHandOffLineCount; ++line) lines.push_back(ValueOf(p, line));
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
      std::string shown = Utf8FromCp437(text.substr(0, 20));
      if (text.size() > 20) shown += "...";
      const auto [english, spanish] = Expected(f);
      const std::string where = IntToStr(line) + " (" + std::string(f.name) + "): \"" + shown;
      Refuse("KELD.SWP, line " + where + "\" is not " + english + ".",
             "KELD.SWP, línea " + where + "\" no es " + spanish + ".");
    }
  for (int line = 1; line <= kHandOffLineCount; ++line)
    SetValue(p, line, lines[static_cast<std::size_t>(line - 1)],
             numbers[static_cast<std::size_t>(line - 1)]);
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
