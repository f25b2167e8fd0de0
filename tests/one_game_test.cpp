// One game per game folder, with real processes: a program holds the folder's lock while it runs
// (a front end in its menu, a module on its map, both through the SDL host's dummy drivers),
// and a second program started there refuses and writes nothing; the lock goes on through the
// hand-off (exec) to the next program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "platform/game_lock.h"
#include "saves/hand_off_file.h"
#include "saves/record.h"
#include "saves/save_records.h"
#include "support/game_run.h"

namespace qm::one_game_test {
namespace {
namespace fs = std::filesystem;

// Every file of the folder (its lock file aside) and its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file() || e.path().filename() == kLockFileName) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(e.path(), folder).string()] = bytes.str();
  }
  return files;
}

// Whether the process holds a flock lock (the kernel's list of locks names its holder).
bool HoldsAFlock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream words(line);
    std::string number, kind, mode, access, holder;
    words >> number >> kind >> mode >> access >> holder;
    if (kind == "FLOCK" && holder == std::to_string(pid)) return true;
  }
  return false;
}

// Starts a program of the game folder through the SDL host with its dummy drivers (no window, no
// sound, keys never come): it stays in its first wait until it is stopped.
pid_t StartIdle(const fs::path& folder, const std::string& program) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::freopen("idle-out.txt", "w", stdout);
    ::freopen("idle-err.txt", "w", stderr);
    const std::string path = (fs::path(QM_GAME_DIR) / program).string();
    ::execl(path.c_str(), program.c_str(), "--mute", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome RunHeadless(const fs::path& folder, const std::string& program, const std::string& keys) {
  { std::ofstream(folder / "second.keys") << keys; }
  const std::string command = "cd '" + folder.string() + "' && '" +
                              (fs::path(QM_GAME_DIR) / program).string() +
                              "' --headless --keys second.keys >second-out.txt 2>second-err.txt";
  const int raw = std::system(command.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto read = [&folder](const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    fs::remove(folder / name);
    return bytes.str();
  };
  o.out = read("second-out.txt");
  o.err = read("second-err.txt");
  fs::remove(folder / "second.keys");
  return o;
}

// A folder with a saved game in slots 1 and 3 and a hand-off file in Spanish for the module.
void Prepare(test::GameFolder& folder) {
  test::TestProgram lines;
  lines.program.game = test::SampleState();
  lines.program.language = 2;
  lines.program.menuChoice = 1;
  std::string handOff;
  for (const std::string& line : HandOffLines(lines.program)) handOff += line + "\r\n";
  folder.write("KELD.SWP", handOff);
  const std::string record = ComposeSaveRecord(test::SampleState());
  folder.write("KELD-SAV.DAT", test::SaveFileOf({record, "E", record, "E", "E"}));
}

TEST(OneGame, ASecondProgramInTheFolderRefusesAndWritesNothing) {
  const struct {
    const char* running;  // the program that holds the folder
    const char* second;   // the one started beside it, and its keys
    const char* keys;
    const char* says;  // in the player's language where the second knows it
    const char* doesNotSay;
  } kCases[] = {
      // The loss: a module saving slot 1 while a front end sits in its menu.
      {"quillmarch", "MAP-M.PBC", "wait 1\nkey S\nwait 2\n",
       "el juego ya está abierto en la carpeta ", "the game is already running"},
      // A front end deleting slot 3 while a module plays: it knows no language yet.
      {"MAP-M.PBC", "quillmarch",
       "wait 0.5\nkey 1\nwait 1\nkey Escape\nuntil \"PRESS ENTER\"\nwait 0.5\nkey Enter\nwait 1\n"
       "key Down\nkey Down\nkey Delete\nwait 0.5\nkey Y\nwait 1\n",
       "the game is already running in the folder ", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.second) + " beside " + c.running);
    test::GameFolder folder;
    Prepare(folder);
    const pid_t running = StartIdle(folder.path(), c.running);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!HoldsAFlock(running) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(HoldsAFlock(running)) << folder.read("idle-err.txt");
    const auto before = Contents(folder.path());

    const Outcome o = RunHeadless(folder.path(), c.second, c.keys);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.says + fs::canonical(folder.path()).string()), std::string::npos)
        << o.err;
    if (c.doesNotSay) {
      EXPECT_EQ(o.err.find(c.doesNotSay), std::string::npos) << o.err;
    }
    EXPECT_EQ(Contents(folder.path()), before);

    ::kill(running, SIGTERM);
    int status = 0;
    ::waitpid(running, &status, 0);
    // Once it has ended the folder is free again.
    const Outcome after = RunHeadless(folder.path(), c.second, "wait 0.5\n");
    EXPECT_EQ(after.status, 0) << after.err;
  }
}

// The lock goes on through exec: a program started by the one that holds the lock takes it over
// (and one started without the hand-off is refused, so the lock was really held).
TEST(OneGame, TheLockGoesOnThroughTheHandOff) {
  for (const bool handedOn : {true, false}) {
    SCOPED_TRACE(handedOn ? "handed on" : "not handed on");
    test::GameFolder folder;
    folder.write("keys.txt", "wait 0.5\n");
    const pid_t child = ::fork();
    if (child == 0) {
      std::optional<GameLock> lock = GameLock::Take(folder.path());
      if (!lock || !lock->held()) ::_exit(125);
      if (!handedOn) ::unsetenv(kLockFdVariable);
      if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
      ::freopen("out.txt", "w", stdout);
      ::freopen("err.txt", "w", stderr);
      const std::string path = (fs::path(QM_GAME_DIR) / "quillmarch").string();
      ::execl(path.c_str(), "quillmarch", "--headless", "--keys", "keys.txt",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), handedOn ? 0 : 1) << folder.read("err.txt");
    EXPECT_EQ(folder.read("out.txt"), handedOn ? "stopped script end\n" : "");
  }
}

}  // namespace
}  // namespace qm::one_game_test
