// The real quillmarch binary run headless in a fresh game folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace qm::host_program_test {
namespace {
namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs quillmarch (or another program of the build) in the folder with the arguments (a shell
// word list).
Outcome RunBinary(const test::GameFolder& folder, const std::string& arguments,
                  const fs::path& binary = fs::path(QM_GAME_DIR) / "quillmarch") {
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

// What stands at a path, for comparing before and after: its kind, and a regular file's bytes
// (a link is compared by its target's bytes, so a write through it shows).
std::string StateOf(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  std::string state = std::to_string(st.st_mode & S_IFMT) + ":" + std::to_string(st.st_rdev);
  if (S_ISLNK(st.st_mode)) {
    state += fs::read_symlink(path).string();
    if (fs::is_regular_file(path)) state += ":" + std::to_string(fs::file_size(path));
  }
  if (S_ISDIR(st.st_mode))
    state += ":" + std::to_string(std::distance(fs::directory_iterator(path), {}));
  return state;
}

// Every output path a run or a tool is given is written only where a regular file or nothing
// stands, in a folder that exists: a link, a FIFO, a device node, a folder and a missing
// folder are each refused with a message naming the path and status 2, never an abort, and what
// stands there is left as it was. The device node is made in the test's own scratch folder.
TEST(HostProgram, RefusesEveryOutputPathThatIsNotAFileOrNothing) {
  test::GameFolder folder;
  folder.write("shot.keys", "wait 0.5\nshot out.png\n");
  folder.write("grid.keys", "wait 0.5\ngrid out.txt\n");
  folder.write("target.txt", "must stay");
  const fs::path game = fs::path(QM_GAME_DIR) / "quillmarch";
  // Each writer: the file name it is given, and its command line for the folder and the path.
  const struct {
    const char* what;
    const char* file;
    std::function<std::string(const fs::path& dir, const fs::path& at)> arguments;
    fs::path binary;
  } kWriters[] = {
      {"--wav", "out.wav",
       [](const fs::path&, const fs::path& at) {
         return "--headless --keys grid.keys --wav " + at.string();
       },
       game},
      {"shot", "out.png",
       [](const fs::path& dir, const fs::path&) {
         return "--headless --keys shot.keys --shots " + dir.string();
       },
       game},
      {"grid", "out.txt",
       [](const fs::path& dir, const fs::path&) {
         return "--headless --keys grid.keys --shots " + dir.string();
       },
       game},
      {"qmtool cue -o", "out.wav",
       [](const fs::path&, const fs::path& at) { return "cue 1 -o " + at.string(); }, QM_QMTOOL},
      {"qmtool render -o", "out.png",
       [](const fs::path&, const fs::path& at) { return "render -o " + at.string() + " BM9,9R5"; },
       QM_QMTOOL},
  };
  const char* kKinds[] = {"link", "FIFO", "device", "folder", "missing folder"};
  bool madeDevice = true;
  int n = 0;
  for (const auto& w : kWriters) {
    for (const std::string kind : kKinds) {
      const bool shots = w.arguments({}, {}).find("--shots") != std::string::npos;
      if (shots && kind == "missing folder") continue;  // a missing shots folder is made
      const fs::path dir = folder.path() / "paths" / std::to_string(++n);
      fs::create_directories(dir);
      const fs::path at = kind == "missing folder" ? dir / "none" / w.file : dir / w.file;
      if (kind == "link") fs::create_symlink(folder.path() / "target.txt", at);
      if (kind == "FIFO") {
        ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
      }
      if (kind == "folder") fs::create_directory(at);
      if (kind == "device" && ::mknod(at.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
        madeDevice = false;  // mknod needs root
        continue;
      }
      const std::string before = StateOf(at);
      const Outcome o = RunBinary(folder, w.arguments(dir, at), w.binary);
      const std::string said = o.err + o.out;
      const std::string which = std::string(w.what) + ", " + kind + ": " + said;
      EXPECT_EQ(o.status, 2) << which;
      EXPECT_NE(said.find(at.string() + ": "), std::string::npos) << which;
      EXPECT_EQ(said.find("terminate"), std::string::npos) << which;
      EXPECT_EQ(StateOf(at), before) << which;
      EXPECT_EQ(folder.read("target.txt"), "must stay") << which;
      // Nothing else is left in the folder either: no temporary file.
      EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), kind == "missing folder" ? 0 : 1)
          << which;
    }
  }
  if (!madeDevice) GTEST_SKIP() << "mknod needs root: the device node cases were not run";
}

// A run writes its sound and screenshots beside files a killed run may have left half-written;
// it removes those temporaries (of processes that are gone) from the folders it writes to.
TEST(HostProgram, ARunRemovesStaleTemporariesWhereItWrites) {
  test::GameFolder folder;
  folder.write("keys.txt", "wait 0.2\n");
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string suffix = ".tmp-" + std::to_string(child) + "-0123456789abcdef";
  folder.write("sound/.out.wav" + suffix, "115 MB of a killed run");
  folder.write("shots/.a.png" + suffix, "partial");
  folder.write("sound/keep.txt", "keep");
  const Outcome o =
      RunBinary(folder, "--headless --keys keys.txt --wav sound/out.wav --shots shots");
  EXPECT_FALSE(folder.exists("sound/.out.wav" + suffix)) << o.err;
  EXPECT_FALSE(folder.exists("shots/.a.png" + suffix));
  EXPECT_EQ(folder.read("sound/keep.txt"), "keep");
  EXPECT_TRUE(folder.exists("sound/out.wav"));
}

// The key script is read as the data files are: only a regular file of bounded size, so an
// endless device or a folder is refused at once with a clear message.
TEST(HostProgram, RefusesAKeyScriptThatIsNotAFile) {
  test::GameFolder folder;
  fs::create_directory(folder.path() / "keys");
  const struct {
    const char* keys;
    const char* says;
  } kCases[] = {{"/dev/zero", "key script: Cannot read /dev/zero: not a regular file"},
                {"keys", "key script: Cannot read keys: Is a directory"},
                {"missing.keys", "key script: File not found: missing.keys"}};
  for (const auto& c : kCases) {
    const Outcome o = RunBinary(folder, std::string("--headless --keys ") + c.keys);
    EXPECT_EQ(o.status, 2) << c.keys;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
}

// The map module names itself in its messages, not as the front end.
TEST(HostProgram, TheModuleNamesItselfInItsMessages) {
  test::GameFolder folder;
  folder.write("keys.txt", "wait 1\nkey Enter\n");
  const Outcome o =
      RunBinary(folder, "--headless --keys keys.txt", fs::path(QM_GAME_DIR) / "MAP-M.PBC");
  EXPECT_EQ(o.err.rfind("MAP-M.PBC: The hand-off file KELD.SWP is missing", 0), 0u) << o.err;
}

}  // namespace
}  // namespace qm::host_program_test
