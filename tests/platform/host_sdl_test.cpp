// The SDL2 host on SDL's dummy video driver and its disk audio driver: no display or sound card
// is needed, and the disk driver writes every sample the device plays into a file.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/host/sdl_host.h"
#include "platform/sdl_test_events.h"

namespace qm::host_sdl_test {
namespace {
namespace fs = std::filesystem;

struct KeySink : HostSink {
  virtual ~KeySink() = default;
  void keyPressed(KeyPress key) override { keys.push_back(key); }
  const Screen& activeScreen() const override { return screen; }
  Screen screen{ScreenMode::Low};
  std::vector<KeyPress> keys;
};

class SdlHostTest : public testing::Test {
 protected:
  SdlHostTest()
      : audioFile_(fs::temp_directory_path() /
                   ("quillmarch-sdl-" + std::to_string(::getpid()) + ".raw")) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", audioFile_.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  }
  ~SdlHostTest() override {
    std::error_code ec;
    fs::remove(audioFile_, ec);
  }
  // Every sample the device played, from its first sound on.
  std::vector<std::int16_t> playedFromFirstSound() const {
    std::ifstream in(audioFile_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    auto first =
        std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    return {first, samples.end()};
  }
  fs::path audioFile_;
};

TEST_F(SdlHostTest, KeepsTheStreamsPositionsAcrossAGap) {
  std::vector<std::int16_t> a(300, 1000), b(200, -2000);
  {
    SdlHost host({});
    KeySink sink;
    host.writeAudio(0, a.data(), a.size());
    host.writeAudio(300 + 150, b.data(), b.size());  // 150 samples of silence between
    host.waitAudio(sink, 650);
    EXPECT_LE(host.audioClock(), 650u);
  }  // closing lets the queue play out
  const std::vector<std::int16_t> played = playedFromFirstSound();
  ASSERT_GE(played.size(), 650u);
  std::vector<std::int16_t> expected(a);
  expected.insert(expected.end(), 150, 0);
  expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_EQ(std::vector<std::int16_t>(played.begin(), played.begin() + 650), expected);
}

TEST_F(SdlHostTest, MuteQueuesSilenceInThePlaceOfTheSamples) {
  std::vector<std::int16_t> a(2000, 1000);
  {
    SdlOptions options;
    options.mute = true;
    SdlHost host(options);
    KeySink sink;
    host.writeAudio(0, a.data(), a.size());
    host.waitAudio(sink, 2000);
  }
  EXPECT_TRUE(playedFromFirstSound().empty());
}

TEST_F(SdlHostTest, DeliversKeysFromTextInputAndKeyDownInOrder) {
  SdlHost host({});
  KeySink sink;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "ñ");
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_UP;
  down.key.keysym.mod = KMOD_NONE;
  SDL_PushEvent(&text);
  SDL_PushEvent(&down);
  host.poll(sink);
  const std::vector<KeyPress> expected = {KeyPress::Char(164), KeyPress::Extended('H')};
  EXPECT_EQ(sink.keys, expected);
}

// F12 saves the screen into the current folder and says where: on standard error, and for a
// moment in the window's title, which then is the game's again.
TEST_F(SdlHostTest, F12SaysWhereTheScreenshotWent) {
  const fs::path folder =
      fs::temp_directory_path() / ("quillmarch-f12-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  {
    SdlHost host({false, false, ScaleMode::Sharp, true, "MAP-M.PBC", {}});
    KeySink sink;
    host.poll(
        sink);  // the first frame, after which the sound (the disk driver, which says so) opens
    test::PushKeyDown(SDLK_F12);
    testing::internal::CaptureStderr();
    host.poll(sink);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string where = (fs::current_path() / "quillmarch-001.png").string();
    EXPECT_EQ(said, "MAP-M.PBC: screenshot saved as " + where + "\n");
    EXPECT_TRUE(fs::is_regular_file(where));
    SDL_Window* window = SDL_GetWindowFromID(1);
    for (Uint32 id = 1; !window && id < 100; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), "Quillmarch: screenshot saved as " + where);
    SDL_Delay(2100);
    host.poll(sink);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), "Quillmarch");
  }
  fs::current_path(before);
  fs::remove_all(folder);
}

// The settings go on to the next program: the options the player gave, full screen as Alt+Enter
// last left it, and the window's place and size (handed on in the environment, read once).
TEST_F(SdlHostTest, HandsItsSettingsOnToTheNextProgram) {
  SdlHost host({false, true, ScaleMode::Crisp, false, "quillmarch", {40, 30, 800, 600}});
  KeySink sink;
  EXPECT_EQ(SettingsArguments(host.settings()),
            (std::vector<std::string>{"--mute", "--scale", "crisp", "--no-pad"}));
  const ViewRect windowed = host.settings().windowPlace;
  EXPECT_EQ(windowed.w, 800);
  EXPECT_EQ(windowed.h, 600);
  test::PushKeyDown(SDLK_RETURN, KMOD_LALT);  // Alt+Enter
  host.poll(sink);
  const SdlOptions now = host.settings();
  EXPECT_TRUE(now.fullscreen);
  EXPECT_EQ(now.windowPlace, windowed);  // the place to come back to
  EXPECT_EQ(SettingsArguments(now),
            (std::vector<std::string>{"--fullscreen", "--mute", "--scale", "crisp", "--no-pad"}));
  EXPECT_EQ(SettingsArguments(SdlOptions{}), std::vector<std::string>{});

  const struct {
    const char* handed;
    ViewRect place;
  } kPlaces[] = {{"10,-20,1280,960", {10, -20, 1280, 960}},
                 {"10,20,100,100", {}},  // smaller than a window may be
                 {"10,20,1280,960x", {}},
                 {"10,20,1280", {}},
                 {"", {}}};
  for (const auto& c : kPlaces) {
    ::setenv(kWindowPlaceVariable, c.handed, 1);
    EXPECT_EQ(WindowPlaceHandedOn(), c.place) << c.handed;
    EXPECT_EQ(std::getenv(kWindowPlaceVariable), nullptr);  // read once
  }
}

TEST_F(SdlHostTest, ClosingTheWindowStopsTheRunFromAnyWait) {
  SdlHost host({});
  KeySink sink;
  for (bool inSoundWait : {false, true}) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    try {
      if (inSoundWait) {
        std::vector<std::int16_t> longSound(48000 * 30, 0);
        host.writeAudio(host.audioClock(), longSound.data(), longSound.size());
        host.waitAudio(sink, host.audioClock() + longSound.size());
      } else {
        host.poll(sink);
      }
      ADD_FAILURE() << "went on after the window closed";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind, ProgramEnd::Kind::HostStopped);
      EXPECT_EQ(end.detail, "window closed");
    }
  }
}

TEST_F(SdlHostTest, WithoutASoundDeviceKeepsTheSameTimeByTheClock) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlHost host({});
  KeySink sink;
  std::vector<std::int16_t> a(2400, 1000);  // 50 ms
  host.writeAudio(0, a.data(), a.size());
  host.waitAudio(sink, 2400);
  std::uint64_t last = host.audioClock();
  EXPECT_LE(last, 2400u);
  while (last < 2400) {  // plays on to the end of what was written, never beyond
    host.poll(sink);
    const std::uint64_t now = host.audioClock();
    EXPECT_GE(now, last);
    last = now;
  }
  SDL_Delay(5);
  EXPECT_EQ(host.audioClock(), 2400u);
}

// Whatever sound the machine has (a sound server, a card, nothing), opening it (after the first
// frame) prints at most the host's own one line: the sound libraries' own error printing stays
// quiet.
TEST_F(SdlHostTest, OpeningTheSoundPrintsAtMostOneLine) {
  ::unsetenv("SDL_AUDIODRIVER");
  const fs::path errors = audioFile_.string() + ".err";
  std::fflush(stderr);
  const int saved = ::dup(2);
  FILE* sink = std::fopen(errors.c_str(), "w");
  ASSERT_NE(sink, nullptr);
  ::dup2(::fileno(sink), 2);
  {
    SdlHost host({});
    KeySink frame;
    host.poll(frame);
  }
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(sink);
  std::ifstream in(errors);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::error_code ec;
  fs::remove(errors, ec);
  const auto lines = std::count(text.begin(), text.end(), '\n');
  EXPECT_LE(lines, 1) << text;
  if (lines == 1) {
    EXPECT_EQ(text.rfind("quillmarch: no sound device (", 0), 0u) << text;
  }
}

}  // namespace
}  // namespace qm::host_sdl_test
