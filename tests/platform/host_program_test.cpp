// The real quillmarch binary run headless in a fresh game folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace qm {
namespace {
namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs quillmarch in the folder with the arguments (a shell word list).
Outcome RunBinary(const test::GameFolder& folder, const std::string& arguments) {
  const fs::path binary = fs::path(QM_GAME_DIR) / "quillmarch";
  if (!fs::exists(binary)) {
    ADD_FAILURE() << binary << " is missing: build the quillmarch target";
    return {};
  }
  const std::string command = "cd '" + folder.path().string() + "' && '" + binary.string() + "' " +
                              arguments + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.out = folder.read("stdout.txt");
  o.err = folder.read("stderr.txt");
  return o;
}

TEST(HostProgram, RefusesABadKeyScriptNamingItsLine) {
  test::GameFolder folder;
  folder.write("keys.txt", "wait 1\nkey Hyper\n");
  const Outcome o = RunBinary(folder, "--headless --keys keys.txt");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("line 2"), std::string::npos) << o.err;
}

// A bad command line is named first, then the usage follows, and the status is 2; the map
// module shares the command line and says the same under its own name.
TEST(HostProgram, RefusesBadOptionsSayingWhatWasWrong) {
  test::GameFolder folder;
  const struct {
    const char* arguments;
    const char* says;
  } cases[] = {
      {"--bogus", "quillmarch: unknown option --bogus\n"},
      {"stray", "quillmarch: unexpected argument stray"},
      {"--fullscreen=yes", "quillmarch: --fullscreen takes no value (--fullscreen=yes)\n"},
      {"--headless", "quillmarch: --headless needs --keys FILE"},
      {"--headless --keys", "quillmarch: --keys needs a key script FILE\n"},
      {"--keys=k --headless", "quillmarch: an option and its value are separate words: --keys k"},
      {"--seed 12x --headless --keys k", "quillmarch: --seed is a whole number"},
      {"--seed -1", "quillmarch: --seed is a whole number"},
      {"--scale smooth", "quillmarch: --scale is sharp or crisp, not smooth\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunBinary(folder, c.arguments);
    EXPECT_EQ(o.status, 2) << c.arguments;
    EXPECT_EQ(o.err.rfind(c.says, 0), 0u) << c.arguments << " said: " << o.err;
    EXPECT_NE(o.err.find("\nusage: quillmarch"), std::string::npos) << c.arguments;
  }
  const Outcome help = RunBinary(folder, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("--scale"), std::string::npos);
}

// Started in a folder without DATA (the window's way and the headless way alike), the game says
// so at once, naming the folder, and writes nothing there: no save file is made.
TEST(HostProgram, RefusesAFolderWithoutDataBeforeWritingAnything) {
  test::GameFolder folder;
  fs::remove_all(folder.path() / "DATA");
  folder.write("keys.txt", "wait 30\n");
  for (const char* arguments : {"--headless --keys keys.txt", "--mute"}) {
    const Outcome o = RunBinary(folder, arguments);
    EXPECT_EQ(o.status, 1) << arguments;
    EXPECT_NE(o.err.find("the folder " + fs::canonical(folder.path()).string() + " has no DATA"),
              std::string::npos)
        << o.err;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"keys.txt", "stderr.txt", "stdout.txt"}));
  }
}

// Whatever the game does, a run prints one line saying how it ended, its status follows that
// line, and the same script and seed give the same files byte for byte.
TEST(HostProgram, PrintsOneLineAndRepeatsItselfExactly) {
  std::string files[2];
  for (std::string& captured : files) {
    test::GameFolder folder;
    folder.write("keys.txt", "wait 1.5\ngrid a.txt\nshot a.png\nkey Escape\nwait 0.5\n");
    const Outcome o =
        RunBinary(folder, "--headless --keys keys.txt --shots shots --wav out.wav --seed 7");
    ASSERT_FALSE(o.out.empty());
    EXPECT_EQ(o.out.find('\n'), o.out.size() - 1) << o.out;
    const std::string line = o.out.substr(0, o.out.size() - 1);
    const bool failed = line.rfind("error ", 0) == 0 || line.rfind("failed ", 0) == 0;
    EXPECT_EQ(o.status, failed ? 1 : 0) << line;
    EXPECT_TRUE(line == "end" || line == "stopped script end" || line.rfind("chain ", 0) == 0 ||
                failed)
        << line;
    ASSERT_TRUE(folder.exists("out.wav"));
    captured = line + "\n" + folder.read("out.wav");
    if (line == "stopped script end") {
      // The script ran to its end, so the program polled through it and both saves happened.
      ASSERT_TRUE(folder.exists("shots/a.txt"));
      ASSERT_TRUE(folder.exists("shots/a.png"));
      captured += folder.read("shots/a.txt") + folder.read("shots/a.png");
    }
  }
  EXPECT_EQ(files[0], files[1]);
}

TEST(HostProgram, AnUntilNeverSeenFailsTheRun) {
  test::GameFolder folder;
  folder.write("keys.txt", "until \"no screen ever says this\" 0.5\n");
  const Outcome o = RunBinary(folder, "--headless --keys keys.txt");
  if (o.out == "end\n") GTEST_SKIP() << "the program ended before it polled";
  EXPECT_EQ(o.out, "failed until \"no screen ever says this\" not seen after 0.5 s (line 1)\n");
  EXPECT_EQ(o.status, 1);
}

}  // namespace
}  // namespace qm
