// A real full disk, on a small tmpfs mounted for the test (skipped where none can be mounted),
// and the whole-file writers of screenshots and sounds under the faults they can meet. Each
// failure names the file and leaves the old file whole and no temporary file.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/capture/png.h"
#include "platform/capture/wav.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"
#include "platform/screen.h"

namespace qm::full_disk_test {
namespace {
namespace fs = std::filesystem;

// Sorted, so that listings taken before and after the writes can be compared directly.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as an empty string, so a lost file shows up as a mismatch.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plants files without the writers under test. The stream is a temporary, so it is closed and its
// bytes are written out by the end of the statement.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A tmpfs of 64 KB, mounted while the object lives.
class SmallDisk {
 public:
  // Mounting usually needs privileges the test may not have. Failure does not throw: the reason is
  // kept for the skip message, and the object then owns a plain folder. The process number keeps
  // runs at the same time apart.
  SmallDisk() {
    path_ = fs::temp_directory_path() / ("quillmarch-disk-" + std::to_string(::getpid()));
    fs::create_directories(path_);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0) {
      mounted_ = true;
    } else {
      why_ = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    // The disk is unmounted before its folder is removed, as a mount point cannot be deleted.
    // MNT_DETACH works even if something on it is still in use, and the error code keeps
    // remove_all from throwing out of a destructor.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const fs::path& path() const { return path_; }
  // Fills the disk to its last byte with a file of its own.
  void fill() const {
    // Each block is flushed at once, so a failure reaches the stream instead of waiting in its
    // buffer; the next write then returns false and ends the loop.
    std::ofstream filler(path_ / "FILLER", std::ios::binary);
    const std::string block(1024, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }

 private:
  fs::path path_;
  bool mounted_ = false;
  std::string why_;
};

TEST(FullDisk, ARealFullDiskLeavesEveryOldFileWhole) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.why() << ")";
  const std::string oldSave = "E\r\nE\r\nold\r\nE\r\nE\r\n";
  Write(disk.path() / "KELD-SAV.DAT", oldSave);
  Write(disk.path() / "shot.png", "old picture");
  Write(disk.path() / "sound.wav", "old sound");
  disk.fill();
  // Listed after the filling, so FILLER is among the names expected again at the end.
  const std::vector<std::string> before = Entries(disk.path());

  HeadlessHost host({"", {}, {}});
  Machine m(host, disk.path(), 1u);
  // There is no run around these calls, so the PlatformError arrives here and not in a report. The
  // lines come to 100 * 75 = 7500 bytes; the error may come from a WriteLine or from Close, as
  // both are inside the try.
  try {
    OpenForOutput(m, "KELD-SAV.DAT", 1);
    for (int i = 0; i < 100; ++i) WriteLine(m, 1, std::string(73, 'x'));
    Close(m, 1);
    FAIL() << "the save file was written on a full disk";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Disk full while writing KELD-SAV.DAT");
  }
  // The failure must also free the file number, although Close did not succeed.
  EXPECT_FALSE(m.files.isOpen(1));

  const std::string shot = (disk.path() / "shot.png").string();
  const std::string sound = (disk.path() / "sound.wav").string();
  Screen screen(ScreenMode::High);
  // Draws a diagonal that wraps at the bottom: x = 500 gives row 20 and colour 4.
  for (int x = 0; x < 640; ++x) screen.setPixel(x, x % 480, static_cast<std::uint8_t>(x % 16));
  try {
    WritePng(shot, screen);
    FAIL() << "the screenshot was written on a full disk";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Disk full while writing " + shot);
  }
  try {
    WriteWav(sound, std::vector<std::int16_t>(48000, 1000), 48000);
    FAIL() << "the sound was written on a full disk";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Disk full while writing " + sound);
  }
  // An equal listing shows both that no old file is lost and that no temporary is left by the
  // three failures.
  EXPECT_EQ(Entries(disk.path()), before);
  EXPECT_EQ(Read(disk.path() / "KELD-SAV.DAT"), oldSave);
  EXPECT_EQ(Read(disk.path() / "shot.png"), "old picture");
  EXPECT_EQ(Read(disk.path() / "sound.wav"), "old sound");

  // With room again, the same writes succeed.
  fs::remove(disk.path() / "FILLER");
  WritePng(shot, screen);
  // A tenth of the samples: 48000 of them are 96000 bytes as 16-bit values, more than the whole
  // 65536-byte disk.
  WriteWav(sound, std::vector<std::int16_t>(4800, 1000), 48000);
  // A PNG file starts with a byte that is not text, so the letters are at offset 1.
  EXPECT_EQ(Read(shot).substr(1, 3), "PNG");
  EXPECT_EQ(Read(sound).substr(0, 4), "RIFF");
}

// Screenshots and sounds go through the same whole-file writing as the game's files.
TEST(FullDisk, ScreenshotsAndSoundsAreWrittenWholeOrNotAtAll) {
  const fs::path folder =
      fs::temp_directory_path() / ("quillmarch-shots-" + std::to_string(::getpid()));
  // A folder bearing the name of a picture, so the path exists but cannot be opened as a file.
  fs::create_directories(folder / "A-FOLDER.png");
  Write(folder / "old.png", "old picture");
  const Screen screen(ScreenMode::Low);
  struct Case {
    fs::path path;
    std::string message;
  };
  const Case cases[] = {
      {folder / "A-FOLDER.png",
       "Cannot open " + (folder / "A-FOLDER.png").string() + ": Is a directory"},
      {folder / "NO-FOLDER" / "x.png", "Cannot write " + (folder / "NO-FOLDER/x.png").string() +
                                           ": the folder " + (folder / "NO-FOLDER").string() +
                                           " does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Both writers must give the same message for the same path.
    for (bool png : {true, false}) {
      try {
        if (png)
          WritePng(c.path, screen);
        else
          WriteWav(c.path, {1, 2, 3}, 48000);
        // Does not leave the test as FAIL would, so the remaining cases still run.
        ADD_FAILURE() << "written";
      } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
    }
  }
  WritePng(folder / "old.png", screen);
  EXPECT_EQ(Read(folder / "old.png").substr(1, 3), "PNG");
  // Also covers the failed attempts above: none of them left a temporary file or made NO-FOLDER.
  EXPECT_EQ(Entries(folder), (std::vector<std::string>{"A-FOLDER.png", "old.png"}));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace qm::full_disk_test
