#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "platform/error.h"
#include "platform/host/sdl_keys.h"
#include "platform/host/sdl_layout.h"
#include "platform/music.h"
#include "platform/png.h"

namespace qm {
namespace {

constexpr int kDeviceBufferSamples = 512;
// Audio still queued when a wait returns: about two device buffers, so that the next sound is
// queued before the device runs dry.
constexpr std::uint64_t kSafetyMarginSamples = 1200;

std::string SdlError() {
  return SDL_GetError();
}

}  // namespace

struct SdlHost::Impl {
  SdlOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0, textureHeight = 0;
  std::vector<std::uint32_t> argb;

  // Presenting: the screen last shown, and when.
  bool mustPresent = true;
  std::uint64_t shownGeneration = 0;
  ScreenMode shownMode = ScreenMode::Text;
  std::uint64_t lastPresentTicks = 0;
  std::uint64_t frameTicks = 0;  // performance-counter ticks per display refresh

  // Audio: a device, or (when none opens) a virtual one that plays 48000 samples a second.
  SDL_AudioDeviceID device = 0;
  std::uint64_t margin = kSafetyMarginSamples;
  std::uint64_t written = 0;  // samples queued since the start
  mutable std::uint64_t virtualPlayed = 0;
  mutable std::uint64_t virtualTicks = 0;
  mutable std::uint64_t virtualRemainder = 0;

  bool videoUp = false;
  // The screen as the last poll found it.
  std::uint64_t polledGeneration = 0;
  ScreenMode polledMode = ScreenMode::Text;
  bool windowClosed = false;

  void openWindow();
  void openAudio();
  void shutDown();

  std::uint64_t audioClock() const;
  void queue(const std::int16_t* samples, std::size_t count);

  // Handles one event; delivered becomes true when a key went to the machine.
  void handle(const SDL_Event& e, HostSink& sink, bool& delivered);
  bool pumpEvents(HostSink& sink);
  void presentIfNeeded(const Screen& screen);
  void screenshot(const Screen& screen);
  void toggleFullscreen();
};

void SdlHost::Impl::openWindow() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(
        "cannot open a window (" + SdlError() +
        "). Without a display, start it under a virtual one (xvfb-run -a ./quillmarch) or run "
        "it with --headless --keys FILE.");
  videoUp = true;
  // With no display SDL falls back to drivers that show nothing; the player would face a program
  // waiting for keys in no window. Those run only when asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    shutDown();
    throw std::runtime_error(
        "cannot open a window: no display was found. Start it under a virtual display "
        "(xvfb-run -a ./quillmarch) or run it with --headless --keys FILE.");
  }
  SDL_Rect desktop{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
  const ViewRect size = DefaultWindowSize(desktop.w, desktop.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow("Quillmarch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                            size.h, flags);
  if (window) renderer = SDL_CreateRenderer(window, -1, 0);
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!window || !renderer) {
    const std::string why = SdlError();
    shutDown();
    throw std::runtime_error(
        "cannot open a window (" + why +
        "). Without a display, start it under a virtual one (xvfb-run -a ./quillmarch) or run "
        "it with --headless --keys FILE.");
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_DisplayMode mode;
  int refresh = 60;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    refresh = mode.refresh_rate;
  frameTicks = SDL_GetPerformanceFrequency() / static_cast<std::uint64_t>(refresh);
  SDL_StartTextInput();
}

void SdlHost::Impl::openAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = kSampleRateHz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceBufferSamples;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0) {
      margin = std::max<std::uint64_t>(kSafetyMarginSamples, 2u * have.samples);
      SDL_PauseAudioDevice(device, 0);
      return;
    }
  }
  std::cerr << "quillmarch: no sound device (" << SdlError()
            << "); going on without sound, with the same timing\n";
  virtualTicks = SDL_GetPerformanceCounter();
}

void SdlHost::Impl::shutDown() {
  if (device != 0) {
    // Let the last sound finish (at most half a second) before the device closes, unless the
    // player closed the window.
    const std::uint64_t until = SDL_GetTicks64() + 500;
    while (!windowClosed && SDL_GetQueuedAudioSize(device) > 0 && SDL_GetTicks64() < until)
      SDL_Delay(1);
    SDL_CloseAudioDevice(device);
    device = 0;
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  if (videoUp) SDL_Quit();
  videoUp = false;
}

std::uint64_t SdlHost::Impl::audioClock() const {
  if (device != 0) {
    const std::uint64_t queued = SDL_GetQueuedAudioSize(device) / sizeof(std::int16_t);
    return written - std::min(queued, written);
  }
  // The virtual device plays on while it has samples, exactly 48000 a second.
  const std::uint64_t ticks = SDL_GetPerformanceCounter();
  const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  const std::uint64_t elapsed = ticks - virtualTicks;
  virtualTicks = ticks;
  const std::uint64_t units = elapsed * kSampleRateHz + virtualRemainder;
  virtualRemainder = units % frequency;
  virtualPlayed = std::min(written, virtualPlayed + units / frequency);
  return virtualPlayed;
}

void SdlHost::Impl::queue(const std::int16_t* samples, std::size_t count) {
  if (count == 0) return;
  if (device != 0) {
    if (samples) {
      SDL_QueueAudio(device, samples, static_cast<Uint32>(count * sizeof(std::int16_t)));
    } else {
      const std::vector<std::int16_t> silence(count, 0);
      SDL_QueueAudio(device, silence.data(), static_cast<Uint32>(count * sizeof(std::int16_t)));
    }
  } else {
    audioClock();  // what played before these samples came
  }
  written += count;
}

void SdlHost::Impl::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  mustPresent = true;
}

void SdlHost::Impl::screenshot(const Screen& screen) {
  for (int n = 1; n < 1000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "quillmarch-%03d.png", n);
    std::error_code ec;
    if (std::filesystem::exists(name, ec)) continue;
    try {
      WritePng(name, screen);
    } catch (const std::exception& e) {
      std::cerr << "quillmarch: no screenshot: " << e.what() << "\n";
    }
    return;
  }
  std::cerr << "quillmarch: no screenshot: quillmarch-001.png to quillmarch-999.png exist\n";
}

void SdlHost::Impl::handle(const SDL_Event& e, HostSink& sink, bool& delivered) {
  switch (e.type) {
    case SDL_QUIT:
      windowClosed = true;
      throw ProgramEnd{ProgramEnd::Kind::HostStopped, "window closed"};
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        windowClosed = true;
        throw ProgramEnd{ProgramEnd::Kind::HostStopped, "window closed"};
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED)
        mustPresent = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      mustPresent = true;
      break;
    case SDL_KEYDOWN: {
      const SdlKeyMeaning meaning =
          MeaningOfKeyDown(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0);
      switch (meaning.action) {
        case SdlKeyMeaning::Action::Key:
          sink.keyPressed(meaning.key);
          delivered = true;
          break;
        case SdlKeyMeaning::Action::ToggleFullscreen:
          toggleFullscreen();
          break;
        case SdlKeyMeaning::Action::Screenshot:
          screenshot(sink.activeScreen());
          break;
        case SdlKeyMeaning::Action::None:
          break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      for (KeyPress key : KeysFromTextInput(e.text.text)) {
        sink.keyPressed(key);
        delivered = true;
      }
      break;
    default:
      break;
  }
}

bool SdlHost::Impl::pumpEvents(HostSink& sink) {
  bool delivered = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, sink, delivered);
  return delivered;
}

void SdlHost::Impl::presentIfNeeded(const Screen& screen) {
  if (!mustPresent && screen.generation() == shownGeneration && screen.mode() == shownMode) return;
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (now - lastPresentTicks < frameTicks) return;  // at most once per display refresh
  if (!texture || textureWidth != screen.width() || textureHeight != screen.height()) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                screen.width(), screen.height());
    if (!texture) return;
    textureWidth = screen.width();
    textureHeight = screen.height();
  }
  argb.resize(static_cast<std::size_t>(textureWidth * textureHeight));
  RenderArgb(screen, argb.data());
  SDL_UpdateTexture(texture, nullptr, argb.data(), textureWidth * 4);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  const ViewRect view = LetterboxRect(outW, outH);
  const SDL_Rect target{view.x, view.y, view.w, view.h};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &target);
  SDL_RenderPresent(renderer);
  lastPresentTicks = now;
  shownGeneration = screen.generation();
  shownMode = screen.mode();
  mustPresent = false;
}

SdlHost::SdlHost(SdlOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  impl_->openWindow();
  impl_->openAudio();
}

SdlHost::~SdlHost() {
  impl_->shutDown();
}

void SdlHost::poll(HostSink& sink) {
  const bool delivered = impl_->pumpEvents(sink);
  const Screen& screen = sink.activeScreen();
  impl_->presentIfNeeded(screen);
  // A program that drew nothing since its last poll and found no key is waiting in a loop: it
  // rests until an event comes or a moment passes (shorter while sound is queued, so that the
  // device's margin is not spent). One that draws between polls (text typed out at once, a
  // picture drawn pixel by pixel) goes on at full speed.
  const bool drew =
      screen.generation() != impl_->polledGeneration || screen.mode() != impl_->polledMode;
  impl_->polledGeneration = screen.generation();
  impl_->polledMode = screen.mode();
  if (delivered || drew) return;
  const int timeoutMs = impl_->audioClock() < impl_->written ? 1 : 2;
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeoutMs)) {
    bool more = false;
    impl_->handle(e, sink, more);
    impl_->pumpEvents(sink);
  }
}

std::uint64_t SdlHost::audioClock() const {
  return impl_->audioClock();
}

void SdlHost::writeAudio(std::uint64_t startSample, const std::int16_t* samples,
                         std::size_t count) {
  if (startSample > impl_->written)  // the queue ran dry: silence keeps the positions
    impl_->queue(nullptr, static_cast<std::size_t>(startSample - impl_->written));
  const std::uint64_t overlap = impl_->written > startSample ? impl_->written - startSample : 0;
  if (overlap >= count) return;
  samples += overlap;
  count -= static_cast<std::size_t>(overlap);
  impl_->queue(impl_->options.mute ? nullptr : samples, count);
}

void SdlHost::waitAudio(HostSink& sink, std::uint64_t endSample) {
  // A wait past the last sound (a rest that was not written) still takes its time.
  if (endSample > impl_->written)
    impl_->queue(nullptr, static_cast<std::size_t>(endSample - impl_->written));
  for (;;) {
    impl_->pumpEvents(sink);
    impl_->presentIfNeeded(sink.activeScreen());
    const std::uint64_t played = impl_->audioClock();
    if (endSample <= played + impl_->margin) return;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 1)) {
      bool delivered = false;
      impl_->handle(e, sink, delivered);
    }
  }
}

void SdlHost::startModule(const std::string& path) {
  impl_->shutDown();
  const std::string file = "./" + path;
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  char* argv[] = {name.data(), nullptr};
  ::execv(file.c_str(), argv);
}

}  // namespace qm
