// The SDL host's real window on a virtual X display (Xvfb, no window manager): the picture of
// every screen at several window sizes, read back from the X server, and full screen on and off.
// Skips itself where Xvfb is not installed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/sdl_host.h"
#include "platform/host/sdl_layout.h"
#include "platform/sdl_test_events.h"
#include "platform/window_capture.h"

namespace qm::host_window_test {
namespace {

// A virtual X display of 1920x1080 for the whole suite.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
              "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct PictureSink : HostSink {
  virtual ~PictureSink() = default;
  void keyPressed(KeyPress) override {}
  const Screen& activeScreen() const override { return screen; }
  Screen screen{ScreenMode::Text};
};

class HostWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new VirtualDisplay; }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  void SetUp() override {
    if (display_->name().empty()) GTEST_SKIP() << "Xvfb is not installed (Debian: xvfb)";
    ::setenv("DISPLAY", display_->name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  }

  static SDL_Window* TheWindow() {
    for (Uint32 id = 1; id < 1000; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
  }
  // Polls long enough for the window's events to arrive and the screen to be shown.
  static void Settle(SdlHost& host, PictureSink& sink) {
    // A timer's events wake the resting polls, so that the window's own events (a new size)
    // are taken and the screen is shown within a few frames.
    SDL_InitSubSystem(SDL_INIT_TIMER);
    const SDL_TimerID timer = SDL_AddTimer(
        5,
        [](Uint32 interval, void*) {
          SDL_Event wake{};
          wake.type = SDL_USEREVENT;
          SDL_PushEvent(&wake);
          return interval;
        },
        nullptr);
    const Uint64 until = SDL_GetTicks64() + 80;
    while (SDL_GetTicks64() < until) host.poll(sink);
    SDL_RemoveTimer(timer);
  }
  static Picture Capture(SDL_Window* window) { return CaptureWindow(window); }

  static VirtualDisplay* display_;
};
VirtualDisplay* HostWindowTest::display_ = nullptr;

// Light of a window pixel, 0 (black) to 1 (white).
double Light(std::uint32_t rgb) {
  return (rgb & 0xFF) / 255.0;
}

// For every screen and several window sizes: the picture is 4:3 and centred, and every screen
// pixel covers the same area of the window to within one window pixel. Lines of single pixels
// four apart are lit on black; the light of each line across the window is its area.
TEST_F(HostWindowTest, EveryScreenPixelCoversTheSameAreaAtAnyWindowSize) {
  SdlHost host({});
  PictureSink sink;
  SDL_Window* window = TheWindow();
  ASSERT_NE(window, nullptr);
  const struct { int w, h; } sizes[] = {{1280, 960}, {500, 375}, {1000, 600}, {700, 900}};
  for (ScreenMode mode : {ScreenMode::Text, ScreenMode::Low, ScreenMode::High}) {
    for (const auto& size : sizes) {
      SCOPED_TRACE(testing::Message() << "screen " << static_cast<int>(mode) << ", window "
                                      << size.w << "x" << size.h);
      SDL_SetWindowSize(window, size.w, size.h);
      sink.screen = Screen(mode, sink.screen);
      const int sw = sink.screen.width(), sh = sink.screen.height();
      sink.screen.clear(15);
      Settle(host, sink);
      Picture whole = Capture(window);
      ASSERT_EQ(whole.w, size.w);
      ASSERT_EQ(whole.h, size.h);
      // The lit box: 4:3, centred with bars of equal size.
      int left = whole.w, right = -1, top = whole.h, bottom = -1;
      for (int y = 0; y < whole.h; ++y)
        for (int x = 0; x < whole.w; ++x)
          if (whole.at(x, y) != 0) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
      const int vw = right - left + 1, vh = bottom - top + 1;
      ASSERT_GT(vw, 0);
      EXPECT_LE(std::abs(vw * 3 - vh * 4), 4) << vw << "x" << vh;
      EXPECT_LE(std::abs(left - (whole.w - 1 - right)), 1);
      EXPECT_LE(std::abs(top - (whole.h - 1 - bottom)), 1);
      EXPECT_TRUE(vw == whole.w || vh == whole.h) << "the view fills the window one way";
      // The area of each screen column and row: lines four pixels apart, four phases.
      const double rx = static_cast<double>(vw) / sw, ry = static_cast<double>(vh) / sh;
      std::vector<double> columnArea(static_cast<std::size_t>(sw)),
          rowArea(static_cast<std::size_t>(sh));
      for (bool columns : {true, false}) {
        for (int phase = 0; phase < 4; ++phase) {
          sink.screen.clear(0);
          for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
              if ((columns ? x : y) % 4 == phase) sink.screen.setPixel(x, y, 15);
          Settle(host, sink);
          const Picture lines = Capture(window);
          const int n = columns ? sw : sh;
          for (int s = phase; s < n; s += 4) {
            // Sum the light across the window pixels within one screen pixel of this line,
            // along the middle row (or column) of the view.
            const double r = columns ? rx : ry;
            const int origin = columns ? left : top;
            const int from = std::max(origin, origin + static_cast<int>((s - 1) * r));
            const int to =
                std::min(origin + (columns ? vw : vh), origin + static_cast<int>((s + 2) * r) + 1);
            double light = 0;
            for (int i = from; i < to; ++i)
              light +=
                  columns ? Light(lines.at(i, top + vh / 2)) : Light(lines.at(left + vw / 2, i));
            (columns ? columnArea : rowArea)[static_cast<std::size_t>(s)] = light;
          }
        }
      }
      // Along each axis a screen pixel takes its share of the view (no row or column lost).
      for (double cx : columnArea) EXPECT_NEAR(cx, rx, 0.5);
      for (double cy : rowArea) EXPECT_NEAR(cy, ry, 0.5);
      double least = 1e9, most = 0;
      for (double cx : columnArea)
        for (double cy : rowArea) {
          least = std::min(least, cx * cy);
          most = std::max(most, cx * cy);
        }
      EXPECT_LE(most - least, 1.0) << "areas from " << least << " to " << most;
      EXPECT_NEAR((least + most) / 2, rx * ry, 0.5);
    }
  }
}

// Alt+Enter twice on a bare X server gives back the same window picture, pixel for pixel; in
// between the picture fills the display at 4:3, centred.
TEST_F(HostWindowTest, FullScreenAndBackGivesTheSameWindowPicture) {
  SdlHost host({});
  PictureSink sink;
  SDL_Window* window = TheWindow();
  ASSERT_NE(window, nullptr);
  sink.screen = Screen(ScreenMode::Low, sink.screen);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      sink.screen.setPixel(x, y, static_cast<std::uint8_t>((x ^ y) & 15));
  Settle(host, sink);
  const Picture before = Capture(window);
  ASSERT_GT(before.w, 0);
  test::PushKeyDown(SDLK_RETURN, KMOD_LALT);  // Alt+Enter
  Settle(host, sink);
  const Picture full = Capture(window);
  EXPECT_EQ(full.w, 1920);
  EXPECT_EQ(full.h, 1080);
  if (full.w == 1920 && full.h == 1080) {
    // Bars of 240 pixels left and right; the picture's corners are the screen's.
    EXPECT_EQ(full.at(239, 540), 0u);
    EXPECT_EQ(full.at(1680, 540), 0u);
    EXPECT_EQ(full.at(240, 0), kVgaPalette[0]);
    EXPECT_EQ(full.at(1679, 1079), kVgaPalette[(319 ^ 199) & 15]);
  }
  test::PushKeyDown(SDLK_RETURN, KMOD_LALT);  // and back
  Settle(host, sink);
  const Picture after = Capture(window);
  EXPECT_EQ(after.w, before.w);
  EXPECT_EQ(after.h, before.h);
  EXPECT_TRUE(after == before) << "the window picture changed";
}

}  // namespace
}  // namespace qm::host_window_test
