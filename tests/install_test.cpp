// The install: cmake --install into a fresh prefix, then the quillmarch command as a player
// starts it, from any folder. It makes the player's game folder on the first start, plays there,
// and the save file made there outlives a new install of the game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qm::install_test {
namespace {
namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class InstallTest : public testing::Test {
 protected:
  InstallTest()
      : root_(fs::temp_directory_path() / ("quillmarch-install-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "elsewhere");
  }
  ~InstallTest() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  int install() const {
    return Shell("cmake --install '" QM_BUILD_DIR "' --prefix '" + prefix().string() + "' >'" +
                 (root_ / "install.txt").string() + "' 2>&1");
  }
  // Starts the installed command headless from another folder, with the script's keys; returns
  // the line it printed.
  std::string play(const std::string& keys) const {
    std::ofstream(root_ / "keys.txt") << keys;
    Shell("cd '" + (root_ / "elsewhere").string() + "' && XDG_DATA_HOME='" +
          (root_ / "data").string() + "' '" + (prefix() / "bin/quillmarch").string() +
          "' --headless --keys ../keys.txt --shots '" + root_.string() + "' >../out.txt 2>&1");
    return Read(root_ / "out.txt");
  }
  fs::path prefix() const { return root_ / "prefix"; }
  fs::path game() const { return root_ / "data" / "quillmarch"; }
  fs::path root_;
};

constexpr const char* kToTheMenu =
    "key 1\nkey Escape\nuntil \"PRESS ENTER\"\nwait 0.5\nkey Enter\nwait 1\ngrid menu.txt\n";

TEST_F(InstallTest, InstallsTheGameAndKeepsThePlayersFolderAcrossInstalls) {
  ASSERT_EQ(install(), 0) << Read(root_ / "install.txt");
  const fs::path programs = prefix() / "lib/quillmarch";
  for (const char* file :
       {"bin/quillmarch", "lib/quillmarch/quillmarch", "lib/quillmarch/quillmarch-map",
        "lib/quillmarch/DATA/KEL-TEX1.DAT", "share/icons/hicolor/256x256/apps/quillmarch.png"}) {
    EXPECT_TRUE(fs::exists(prefix() / file)) << file;
  }
  for (char code = 'A'; code <= 'O'; ++code)
    EXPECT_EQ(::access((programs / (std::string("MAP-") + code + ".PBC")).c_str(), X_OK), 0)
        << code;
  EXPECT_NE(Read(prefix() / "share/applications/quillmarch.desktop")
                .find("Exec=" + (prefix() / "bin/quillmarch").string() + "\n"),
            std::string::npos);

  // The first start makes the game folder and plays a new game into the map module there.
  std::string keys = kToTheMenu;
  for (int i = 0; i < 20; ++i) keys += "key Enter\nwait 5\n";
  EXPECT_EQ(play(keys), "chain MAP-M.PBC\n");
  EXPECT_TRUE(fs::exists(game() / "KELD.SWP"));
  EXPECT_TRUE(fs::exists(game() / "DATA/BMP-LIB4.DAT"));
  EXPECT_FALSE(fs::exists(root_ / "elsewhere/KELD-SAV.DAT")) << "a stray save file";
  // The map module runs there by its name and saves into the game folder's save file.
  std::ofstream(root_ / "save.txt") << "wait 2\nkey S\nwait 2\n";
  ASSERT_EQ(Shell("cd '" + game().string() +
                  "' && ./MAP-M.PBC --headless --keys ../../save.txt >../../module.txt 2>&1"),
            0)
      << Read(root_ / "module.txt");
  const std::string saved = Read(game() / "KELD-SAV.DAT");

  // A new install over nothing (the old one removed) finds the save file where it was.
  fs::remove_all(prefix());
  ASSERT_EQ(install(), 0) << Read(root_ / "install.txt");
  EXPECT_EQ(play(kToTheMenu), "stopped script end\n");
  EXPECT_EQ(Read(game() / "KELD-SAV.DAT"), saved);
  EXPECT_NE(Read(root_ / "menu.txt").find("FILE 1 :   0 %"), std::string::npos)
      << Read(root_ / "menu.txt");
}

// A game folder that cannot be written (read-only) is said once, naming it, instead of a line
// for every data file; a folder that already holds the game still plays. (As root, which
// writes anywhere, the command runs as the user nobody.)
TEST(StartScript, SaysOnceThatTheGameFolderCannotBeWritten) {
  const fs::path root = fs::temp_directory_path() / ("quillmarch-ro-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "filled");
  std::string as;
  if (::geteuid() == 0) {
    if (Shell("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to drop root";
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  const std::string script = std::string(QM_TEST_DIR) + "/../install/quillmarch.sh";
  auto start = [&](const fs::path& game, const std::string& user) {
    std::ofstream(root / "keys.txt") << "wait 1\n";
    return Shell("cd '" + root.string() + "' && " + user + "env QUILLMARCH_HOME='" + game.string() +
                 "' QUILLMARCH_PROGRAMS='" QM_GAME_DIR "' sh '" + script +
                 "' --headless --keys keys.txt >out.txt 2>err.txt");
  };
  ASSERT_EQ(start(root / "filled/game", ""), 0) << Read(root / "err.txt");  // made writable
  ASSERT_EQ(Shell("chmod -R a+rX,a-w '" + (root / "filled").string() + "'"), 0);
  const struct {
    const char* folder;
    int status;
    const char* out;
  } kCases[] = {{"filled/game", 0, "stopped script end\n"}, {"filled/none", 1, ""}};
  for (const auto& c : kCases) {
    const int status = start(root / c.folder, as);
    const std::string err = Read(root / "err.txt");
    EXPECT_EQ(status, c.status) << c.folder << ": " << err;
    EXPECT_EQ(Read(root / "out.txt"), c.out) << c.folder;
    EXPECT_EQ(err, "quillmarch: the game folder " + (root / c.folder).string() +
                       " cannot be written, so its data was not brought up to date\n");
  }
  Shell("chmod -R u+w '" + root.string() + "'");
  fs::remove_all(root);
}

}  // namespace
}  // namespace qm::install_test
