// Keyboard polling: the forms PollKey returns, FlushKeys, and the size of the type-ahead buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless_host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace qm::keyboard_test {
namespace {

// Each test gets a new host and machine, so keys left waiting by one test can't reach the next.
class KeyboardPolling : public ::testing::Test {
 protected:
  HeadlessHost host{{"wait 10\n", {}, {}}};
  // Must stay declared after host: members are built in order, and the machine is constructed from
  // the host.
  Machine m{host, ".", 1u};
};

TEST_F(KeyboardPolling, ReturnsOneOrTwoCharactersOrNothing) {
  EXPECT_EQ(PollKey(m), "");
  host.pressKey(KeyPress::Char('a'));
  host.pressKey(KeyPress::Char(13));
  host.pressKey(KeyPress::Extended(scan::kUp));
  host.pressKey(KeyPress::Extended(scan::kDelete));
  host.pressKey(KeyPress::Char(27));
  // An extended key reads as a zero byte and its code. The explicit length 2 is needed because a
  // plain literal would end at the zero.
  const std::vector<std::string> expected = {
      "a", "\r", std::string("\0H", 2), std::string("\0S", 2), "\x1b", ""};
  for (const std::string& key : expected) EXPECT_EQ(PollKey(m), key);
  EXPECT_EQ(UpperCase("a"), "A");
  EXPECT_EQ(UpperCase(std::string("\0H", 2)), std::string("\0H", 2));
}

TEST_F(KeyboardPolling, FlushKeysDiscardsEveryWaitingKey) {
  for (char c : std::string("12345")) host.pressKey(KeyPress::Char(static_cast<std::uint8_t>(c)));
  FlushKeys(m);
  EXPECT_EQ(PollKey(m), "");
  host.pressKey(KeyPress::Char('Z'));
  EXPECT_EQ(PollKey(m), "Z");
}

// The first sixteen presses survive and the later ones, Q to T, are lost; new keys do not push out
// old ones.
TEST_F(KeyboardPolling, TheBufferHoldsSixteenKeysAndDropsTheRest) {
  const std::string typed = "ABCDEFGHIJKLMNOPQRST";  // twenty presses before the program looks
  for (char c : typed) host.pressKey(KeyPress::Char(static_cast<std::uint8_t>(c)));
  std::string read;
  for (std::string key = PollKey(m); !key.empty(); key = PollKey(m)) read += key;
  EXPECT_EQ(read, typed.substr(0, 16));
}

}  // namespace
}  // namespace qm::keyboard_test
