/*
 * Checks the parser that turns a key script into a list of steps. ParseKeyScript gives each step
 * its kind, its line number and the data that kind needs; KeyFromName and ParseSeconds are checked
 * on their own for key names and durations. Scripts are written in UTF-8, while the resulting keys
 * hold code page 437 bytes. A bad line throws std::invalid_argument naming the line, whereas the
 * two smaller functions report failure with an empty optional.
 */
#include "platform/host/key_script.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm::key_script_test {
namespace {

using Kind = ScriptStep::Kind;

// The cast through uint8_t keeps bytes above 127 intact where char is signed: \xA4 must become
// 164, not a negative number.
std::vector<KeyPress> Chars(std::string_view cp437) {
  std::vector<KeyPress> keys;
  for (char c : cp437) keys.push_back(KeyPress::Char(static_cast<std::uint8_t>(c)));
  return keys;
}

// Twelve lines give ten steps, because the comment and the blank line produce none. A # after a
// finished argument starts a comment, but "key #" and "type C# major" keep it as text.
TEST(KeyScript, ReadsEveryKindOfStep) {
  const auto steps = ParseKeyScript(
      "# a comment line\n"
      "\n"
      "wait 1.5\n"
      "key Enter   # then the menu\n"
      "  key ñ\n"
      "type Hola señor\n"
      "until \"Press \"1\" or \"2\"\" 2.5\n"
      "until \"Menú\"\r\n"
      "shot menu.png\n"
      "grid menu.txt # a comment after it\n"
      "key #\n"
      "type C# major\n");
  // Fatal on a mismatch, since the checks below index the steps directly.
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_EQ(steps[0].kind, Kind::Wait);
  EXPECT_EQ(steps[0].line, 3);
  // Durations are in units of 1/480000 second: 1.5 * 480000 = 720000.
  EXPECT_EQ(steps[0].duration, 720000u);
  EXPECT_EQ(steps[1].kind, Kind::Keys);
  EXPECT_EQ(steps[1].keys, std::vector<KeyPress>{KeyPress::Char(13)});
  EXPECT_EQ(steps[2].keys, std::vector<KeyPress>{KeyPress::Char(164)});
  EXPECT_EQ(steps[3].keys, Chars("Hola se\xA4or"));
  EXPECT_EQ(steps[4].kind, Kind::Until);
  // The text runs to the last quote on the line, so inner quotes need no escaping and the limit is
  // read after it.
  EXPECT_EQ(steps[4].text, "Press \"1\" or \"2\"");
  EXPECT_EQ(steps[4].duration, 1200000u);
  EXPECT_EQ(steps[4].limitShown, "2.5");
  // This line ends in \r\n, and the carriage return must not spoil the closing quote. The text to
  // look for is in code page 437, while shown keeps the UTF-8 spelling.
  EXPECT_EQ(steps[5].text, "Men\xA3");
  EXPECT_EQ(steps[5].shown, "Menú");
  // Without a limit of its own, an until step gets 60 seconds.
  EXPECT_EQ(steps[5].duration, 60 * kTimeUnitsPerSecond);
  EXPECT_EQ(steps[6].kind, Kind::Shot);
  EXPECT_EQ(steps[6].text, "menu.png");
  EXPECT_EQ(steps[7].kind, Kind::Grid);
  EXPECT_EQ(steps[7].text, "menu.txt");
  EXPECT_EQ(steps[8].keys, Chars("#"));
  EXPECT_EQ(steps[9].keys, Chars("C# major"));
  EXPECT_EQ(steps[9].line, 12);
}

// Names of keys ignore case, but a single character keeps it: "a" and "A" are different presses.
TEST(KeyScript, NamesEveryKey) {
  const struct {
    const char* name;
    KeyPress key;
  } cases[] = {
      {"Enter", KeyPress::Char(13)},
      {"ENTER", KeyPress::Char(13)},
      {"escape", KeyPress::Char(27)},
      {"Backspace", KeyPress::Char(8)},
      {"Tab", KeyPress::Char(9)},
      {"space", KeyPress::Char(32)},
      {"Up", KeyPress::Extended('H')},
      {"Down", KeyPress::Extended('P')},
      {"Left", KeyPress::Extended('K')},
      {"Right", KeyPress::Extended('M')},
      {"Delete", KeyPress::Extended('S')},
      {"Home", KeyPress::Extended('G')},
      {"End", KeyPress::Extended('O')},
      {"PageUp", KeyPress::Extended('I')},
      {"pagedown", KeyPress::Extended('Q')},
      {"Insert", KeyPress::Extended('R')},
      {"F1", KeyPress::Extended(';')},
      {"F5", KeyPress::Extended('?')},
      {"f10", KeyPress::Extended('D')},
      {"F11", KeyPress::Extended('\x85')},
      {"F12", KeyPress::Extended('\x86')},
      {"a", KeyPress::Char('a')},
      {"A", KeyPress::Char('A')},
      {"1", KeyPress::Char('1')},
      {"¿", KeyPress::Char(168)},
      {"Ñ", KeyPress::Char(165)},
  };
  for (const auto& c : cases) {
    auto key = KeyFromName(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
  }
  // Besides unknown names, this covers a character that code page 437 lacks and a lone UTF-8 lead
  // byte with nothing after it.
  for (const char* bad : {"", "F13", "ab", "Enterr", "€", "\xC3"})
    EXPECT_FALSE(KeyFromName(bad)) << bad;
}

// Fractions finer than a unit round to the nearest one: 0.00001 s is 4.8 units and gives 5. Zero
// is a valid time, distinct from the empty optional for malformed text.
TEST(KeyScript, ReadsSecondsExactly) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> units;
  } cases[] = {
      {"0", 0},
      {"2", 960000},
      {"0.1", 48000},
      {".5", 240000},
      {"1.", 480000},
      {"0.0001", 48},
      {"0.00001", 5},
      {"3600", 1728000000},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"1e3", std::nullopt},
      {"1.2.3", std::nullopt},
      {".", std::nullopt},
      {"2s", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSeconds(c.text), c.units) << c.text;
}

TEST(KeyScript, RefusesABadLineNamingIt) {
  const struct {
    const char* script;
    const char* line;
  } cases[] = {
      {"wait 1\nwiat 2\n", "line 2:"},
      {"wait\n", "line 1:"},
      {"wait soon\n", "line 1:"},
      {"# c\n\nkey\n", "line 3:"},
      {"key Ctrl\n", "line 1:"},
      {"key a b\n", "line 1:"},
      {"key €\n", "line 1:"},
      {"type\n", "line 1:"},
      {"type price 5€\n", "line 1:"},
      {"wait 1\nuntil Menu\n", "line 2:"},
      {"until \"Menu\" soon\n", "line 1:"},
      {"until \"\"\n", "line 1:"},
      {"until \"Menu\n", "line 1:"},
      {"shot menu.txt\n", "line 1:"},
      {"shot .png\n", "line 1:"},
      {"grid my grid.txt\n", "line 1:"},
      // plain file names only: no folder, no way out of the shots folder, no hidden file
      {"grid out/menu.txt\n", "line 1:"},
      {"shot ../../x.png\n", "line 1:"},
      {"shot /tmp/x.png\n", "line 1:"},
      {"shot ..\\x.png\n", "line 1:"},
      {"grid .hidden.txt\n", "line 1:"},
      {"shot\n", "line 1:"},  // found by the fuzzer: no name at all
      {"grid # only a comment\n", "line 1:"},
      // no control character in a name
      {"shot a\x1b[2Jb.png\n", "line 1: the file name holds the control character 27"},
      {"wait 1\ngrid a\x7f.txt\n", "line 2: the file name holds the control character 127"},
      {"shot a\x01.png\n", "line 1: the file name holds the control character 1"},
      {"wait 1\r\nwait 2\r\nbeep\r\n", "line 3:"},
  };
  for (const auto& c : cases) {
    try {
      ParseKeyScript(c.script);
      // Reached only if the parser did not throw. The failure is recorded and the loop goes on to
      // the next script.
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const std::invalid_argument& e) {
      // A substring match, so most cases pin only the line number and the control character cases
      // also pin the reason.
      EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos)
          << c.script << " -> " << e.what();
    }
  }
}

}  // namespace
}  // namespace qm::key_script_test
