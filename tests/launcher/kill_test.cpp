// The real program killed at random moments while it copies and deletes save files and hands
// off to a game module: after every kill the save file is the old file or a new one, never a
// mix, the hand-off file is the old one or the whole new one, and the next start removes the
// temporary files the killed run left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "menus/menu_run.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::kill_test {
namespace {
namespace fs = std::filesystem;

// Under AddressSanitizer every run is several times slower: a third of the kills, which still
// fall throughout the run (the outcomes seen are checked either way).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 100;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kKills = 100;
#else
constexpr int kKills = 300;
#endif
#else
constexpr int kKills = 300;
#endif

// Starts the headless game in the folder with the key script; its output goes nowhere.
pid_t StartGame(const fs::path& folder, const fs::path& keys) {
  const std::string binary = std::string(QM_GAME_DIR) + "/quillmarch";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(binary.c_str(), "quillmarch", "--headless", "--seed", "7", "--keys", keys.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

int Wait(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename();
    if (name.find(".tmp-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// To the menu, then ten rounds of copying file 2 onto file 4 and deleting file 4 again, then a
// new game in file 1 through the introduction to the hand-off.
std::string BusyScript() {
  std::string s = "key 1\nkey Escape\nuntil \"PRESS ENTER\"\nwait 0.5\nkey Enter\nwait 0.5\n";
  auto key = [&s](const std::string& k, double wait = 0.1) {
    s += "key " + k + "\nwait " + std::to_string(wait) + "\n";
  };
  for (int round = 0; round < 10; ++round) {
    key("Down");
    key("C");
    key("4");
    key("Y", 0.3);
    key("Down");
    key("Down");
    key("Delete");
    key("Y", 0.3);
    key("Up");
    key("Up");
    key("Up");
  }
  key("Enter");
  for (int i = 0; i < 40; ++i) key("Enter", 2);
  return s;
}

TEST(Kills, LeaveTheOldFileOrTheNewOneAndNoTemporaryAfterTheNextStart) {
  test::GameFolder folder;
  const fs::path keys = folder.path() / "busy.keys";
  const fs::path startKeys = folder.path() / "start.keys";
  folder.write("busy.keys", BusyScript());
  folder.write("start.keys", "key 1\nwait 0.1\n");
  const std::string record = test::UsedRecord(160);
  const std::string oldSave = test::SaveFileOf({"E", record, "E", "E", "E"});
  const std::string copied = test::SaveFileOf({"E", record, "E", record, "E"});
  const std::string oldHandOff = "the hand-off file of an earlier run\r\n";
  auto reset = [&] {
    folder.write("KELD-SAV.DAT", oldSave);
    folder.write("KELD.SWP", oldHandOff);
  };

  // A run to its end, for the new hand-off file and the time a whole run takes.
  reset();
  const auto start = std::chrono::steady_clock::now();
  Wait(StartGame(folder.path(), keys));
  const auto whole = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(folder.read("KELD-SAV.DAT"), oldSave);  // the last round deleted the copy again
  const std::string newHandOff = folder.read("KELD.SWP");
  ASSERT_NE(newHandOff, oldHandOff);
  ASSERT_EQ(std::count(newHandOff.begin(), newHandOff.end(), '\n'), 341);

  std::mt19937 random(2026);
  const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(whole) * 5 / 4;
  std::uniform_int_distribution<long> moment(0, static_cast<long>(longest.count()));
  int leftTemporaries = 0;
  std::set<std::string> seen;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    reset();
    const pid_t game = StartGame(folder.path(), keys);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(game, SIGKILL);
    Wait(game);
    const std::string save = folder.read("KELD-SAV.DAT");
    EXPECT_TRUE(save == oldSave || save == copied) << save;
    const std::string handOff = folder.read("KELD.SWP");
    EXPECT_TRUE(handOff == oldHandOff || handOff == newHandOff) << handOff.size() << " bytes";
    seen.insert(save == copied ? "copied" : "old");
    if (handOff == newHandOff) seen.insert("handed off");
    if (!Temporaries(folder.path()).empty()) ++leftTemporaries;

    Wait(StartGame(folder.path(), startKeys));
    EXPECT_EQ(Temporaries(folder.path()), std::vector<std::string>{});
    EXPECT_EQ(folder.read("KELD-SAV.DAT"), save);
  }
  // The kills fell throughout the run: before and after the copies and after the hand-off.
  EXPECT_EQ(seen, (std::set<std::string>{"copied", "handed off", "old"}));
  std::cout << "kills that left a temporary file: " << leftTemporaries << " of " << kKills << "\n";
}

}  // namespace
}  // namespace qm::kill_test
