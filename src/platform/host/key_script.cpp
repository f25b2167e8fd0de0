/*
 * Turns key script text into ScriptStep values and throws at the first line it cannot read.
 * ParseKeyScript cuts the text into lines and counts them; ParseLine picks the kind of step by the
 * first word and leaves the harder forms to helpers. The trimming functions pass views into the
 * script without copying, so what a step keeps is copied into its own strings. Times become time
 * units here, and text to type or look for becomes code page 437.
 */
#include "platform/host/key_script.h"

#include <array>
#include <stdexcept>

#include "platform/cp437.h"

namespace qm {
namespace {

// A carriage return counts as a blank, so a script with CRLF line ends reads like one with plain
// LF.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  return TrimRight(TrimLeft(s));
}

// Cuts a comment: '#' at the start or after a blank starts one.
std::string_view CutComment(std::string_view s) {
  // A '#' inside a word stays: "a#b" is kept whole, while "a #b" becomes "a " and the caller trims
  // the blank.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || IsBlank(s[i - 1]))) return s.substr(0, i);
  return s;
}

// Splits off the first word (up to a blank).
std::string_view FirstWord(std::string_view s, std::string_view& rest) {
  s = TrimLeft(s);
  std::size_t end = 0;
  while (end < s.size() && !IsBlank(s[end])) ++end;
  // The blank that ended the word stays at the front of rest; the type step counts on it when it
  // drops exactly one character.
  rest = s.substr(end);
  return s.substr(0, end);
}

// Never returns, so a caller may use the checked value straight after the call, as SecondsOr does
// with *units.
[[noreturn]] void Bad(int line, const std::string& why) {
  throw std::invalid_argument("key script line " + std::to_string(line) + ": " + why);
}

std::string Cp437Or(int line, std::string_view utf8) {
  std::string out;
  if (!TryCp437FromUtf8(utf8, out))
    Bad(line, "\"" + std::string(utf8) + "\" has a character that code page 437 does not hold");
  return out;
}

std::uint64_t SecondsOr(int line, std::string_view text) {
  auto units = ParseSeconds(text);
  if (!units) Bad(line, "\"" + std::string(text) + "\" is not a number of seconds");
  return *units;
}

// until "TEXT" [SECONDS]: the closing quote is the last one after which only a limit and a
// comment may follow, so TEXT may hold quotes itself.
void ParseUntil(int line, std::string_view rest, ScriptStep& step) {
  rest = TrimLeft(rest);
  if (rest.empty() || rest.front() != '"') Bad(line, "until needs a text in double quotes");
  // Searches from the right and stops before index 0, the opening quote, so a lone quote never
  // enters the loop. In "say "hi"" 5 the last quote is tried first, 5 is a valid limit after it,
  // and the text is say "hi".
  for (std::size_t close = rest.size() - 1; close > 0; --close) {
    if (rest[close] != '"') continue;
    std::string_view after = rest.substr(close + 1);
    if (!after.empty() && !IsBlank(after.front()) && after.front() != '#') continue;
    std::string_view limit = Trim(CutComment(after));
    if (!limit.empty() && limit.find_first_of(" \t") != std::string_view::npos) continue;
    if (!limit.empty() && !ParseSeconds(limit)) continue;
    step.shown = std::string(rest.substr(1, close - 1));
    if (step.shown.empty()) Bad(line, "until needs a text that is not empty");
    step.text = Cp437Or(line, step.shown);
    step.limitShown = limit.empty() ? "60" : std::string(limit);
    step.duration = SecondsOr(line, step.limitShown);
    return;
  }
  Bad(line, "until needs a text in double quotes, then at most a limit in seconds");
}

void ParseFileName(int line, std::string_view rest, std::string_view extension, ScriptStep& step) {
  std::string_view after;
  std::string_view name = FirstWord(CutComment(rest), after);
  if (!Trim(after).empty()) Bad(line, "a file name may not hold blanks");
  // The length is tested first: that keeps the subtraction from wrapping below zero and refuses an
  // empty name or a bare extension, so name.front() below has a character to read.
  if (name.size() <= extension.size() ||
      !SameIgnoringCase(name.substr(name.size() - extension.size()), extension))
    Bad(line, "the file name must end in " + std::string(extension));
  // A plain file name, written where --shots says: no folder of its own, no way out of it.
  if (name.find_first_of("/\\") != std::string_view::npos || name.front() == '.')
    Bad(line, "\"" + std::string(name) + "\" is not a plain file name");
  // Nor a control character, which a file name shown in a terminal or a listing would hide.
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      Bad(line, "the file name holds the control character " +
                    std::to_string(static_cast<unsigned char>(c)));
  step.text = std::string(name);
}

ScriptStep ParseLine(int line, std::string_view text) {
  ScriptStep step;
  step.line = line;
  std::string_view rest;
  const std::string_view command = FirstWord(text, rest);
  if (command == "wait") {
    step.kind = ScriptStep::Kind::Wait;
    const std::string_view seconds = Trim(CutComment(rest));
    if (seconds.empty()) Bad(line, "wait needs a number of seconds");
    step.duration = SecondsOr(line, seconds);
  } else if (command == "key") {
    step.kind = ScriptStep::Kind::Keys;
    std::string_view after;
    const std::string_view name = FirstWord(rest, after);  // "key #" presses '#'
    if (name.empty()) Bad(line, "key needs the name of a key");
    if (!Trim(CutComment(after)).empty()) Bad(line, "key takes one key; use type for text");
    auto key = KeyFromName(name);
    if (!key) Bad(line, "\"" + std::string(name) + "\" is not the name of a key");
    step.keys.push_back(*key);
  } else if (command == "type") {
    step.kind = ScriptStep::Kind::Keys;
    // The text starts after the one blank that follows "type"; a comment may end the line.
    std::string_view typed = rest.empty() ? rest : rest.substr(1);
    // The comment is cut before the trim, so the blanks in front of it go too. With two blanks
    // after the command, "type  a # x" presses a space and then a.
    typed = TrimRight(CutComment(typed));
    if (typed.empty()) Bad(line, "type needs a text");
    for (char c : Cp437Or(line, typed))
      step.keys.push_back(KeyPress::Char(static_cast<std::uint8_t>(c)));
  } else if (command == "until") {
    step.kind = ScriptStep::Kind::Until;
    ParseUntil(line, rest, step);
  } else if (command == "shot") {
    step.kind = ScriptStep::Kind::Shot;
    ParseFileName(line, rest, ".png", step);
  } else if (command == "grid") {
    step.kind = ScriptStep::Kind::Grid;
    ParseFileName(line, rest, ".txt", step);
  } else {
    Bad(line,
        "\"" + std::string(command) + "\" is not a step (wait, key, type, until, shot, grid)");
  }
  return step;
}

}  // namespace

std::optional<std::uint64_t> ParseSeconds(std::string_view text) {
  std::uint64_t whole = 0, fraction = 0, scale = 1;
  std::size_t i = 0, digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // Tested before the digit is added, so whole never passes 100,000,009 and its product with
    // kTimeUnitsPerSecond fits easily in 64 bits.
    if (whole > 10'000'000) return std::nullopt;  // more than about four months
    whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      if (scale >= 1'000'000'000) continue;  // finer than a nanosecond: ignored
      fraction = fraction * 10 + static_cast<std::uint64_t>(text[i] - '0');
      scale *= 10;
    }
  }
  // Refuses an empty text, a lone "." and anything left over, such as "2s" or "-1"; "2." passes.
  if (digits == 0 || i != text.size()) return std::nullopt;
  // Adding half of scale rounds the fraction to the nearest unit: "0.00001" has fraction 1 and
  // scale 100000, which is 4.8 units and gives 5.
  return whole * kTimeUnitsPerSecond + (fraction * kTimeUnitsPerSecond + scale / 2) / scale;
}

// Names are tried before single characters. The length is checked after conversion, so ñ, two
// bytes in UTF-8, counts as one character.
std::optional<KeyPress> KeyFromName(std::string_view name) {
  if (const std::optional<KeyPress> key = NamedKey(name)) return key;
  std::string ch;
  if (TryCp437FromUtf8(name, ch) && ch.size() == 1)
    return KeyPress::Char(static_cast<std::uint8_t>(ch[0]));
  return std::nullopt;
}

std::vector<ScriptStep> ParseKeyScript(std::string_view script) {
  std::vector<ScriptStep> steps;
  int line = 0;
  // The test on line lets an empty script through one pass, which adds no step.
  while (!script.empty() || line == 0) {
    ++line;
    const std::size_t end = script.find('\n');
    std::string_view text = script.substr(0, end);
    script = end == std::string_view::npos ? std::string_view{} : script.substr(end + 1);
    const std::string_view trimmed = Trim(text);
    // Skipped lines have been counted already, so the numbers in messages match the script as
    // written.
    if (!trimmed.empty() && trimmed.front() != '#') steps.push_back(ParseLine(line, text));
    if (script.empty()) break;
  }
  return steps;
}

}  // namespace qm
