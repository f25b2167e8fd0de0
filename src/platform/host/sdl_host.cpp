#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/capture/png.h"
#include "platform/error.h"
#include "platform/host/pad_input.h"
#include "platform/host/sdl_keys.h"
#include "platform/host/sdl_layout.h"
#include "platform/host/sdl_window_manager.h"
#include "platform/music.h"

namespace qm {
namespace {

// The device's buffer: its thread wakes once a buffer (about 47 times a second).
constexpr int kDeviceBufferSamples = 1024;
// The environment variable in which a program leaves what its sound probe found: the driver that
// opened, or kNoSoundDevice and why none did.
constexpr const char* kProbedSound = "QM_SOUND_PROBED";
constexpr std::string_view kNoSoundDevice = "none: ";
// Audio still queued when a wait returns: at least 25 ms and two device buffers (43 ms with the
// buffer asked for), so that the next sound is queued before the device runs dry.
constexpr std::uint64_t kSafetyMarginSamples = 1200;
// With a pad open, SDL's own wait for an event would look at the pad every millisecond; the host
// rests in slices instead and looks between them: short ones (under a frame) while the pad is in
// use, longer ones once it has lain still for a while, which a player's first press does not
// notice.
constexpr int kPadRestSliceMs = 10;
constexpr int kPadIdleRestSliceMs = 40;
constexpr double kPadIdleAfterMs = 2000;
// SDL's look at its input costs several system calls (the display's connection, the pads'
// devices); a program that polls the keyboard between drawing steps and notes calls it hundreds
// of times a second. The host looks at most once a millisecond (unless SDL holds events already),
// which no player can tell, and at the pads (a plugged-in one included) at most once every 8 ms,
// half a frame.
constexpr double kPumpIntervalMs = 1;
constexpr double kPadLookIntervalMs = 8;

std::optional<PadButton> PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      return std::nullopt;
  }
}

double NowMs() {
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string SdlError() {
  return SDL_GetError();
}

// With QM_TRACE_TIMES set, the moments a start and a hand-off are measured by
// (scripts/measure-start.sh) go to standard error, in the wall clock's seconds.
void TraceTime(const char* what) {
  static const bool on = SDL_getenv("QM_TRACE_TIMES") != nullptr;
  if (!on) return;
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  std::fprintf(stderr, "quillmarch-time %s %lld.%09ld\n", what, static_cast<long long>(t.tv_sec),
               t.tv_nsec);
}

}  // namespace

struct SdlHost::Impl {
  SdlOptions options;
  SDL_Window* window = nullptr;
  // The screen as last shown (colour indices, and 0xAARRGGBB), the window's picture when it is
  // not drawn straight into the window's surface, and the scaler between them.
  std::vector<std::uint8_t> shownPixels;
  std::vector<std::uint32_t> argb;
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::uint32_t> frame;
  int frameWidth = 0, frameHeight = 0;
  ViewScaler scaler;

  // Presenting: the screen last shown, and when.
  bool mustPresent = true;
  bool presentedOnce = false;
  std::uint64_t shownGeneration = 0;
  ScreenMode shownMode = ScreenMode::Text;
  std::uint64_t lastPresentTicks = 0;
  std::uint64_t frameTicks = 0;  // performance-counter ticks per display refresh

  // Audio: a device, or (when none opens) a virtual one that plays 48000 samples a second.
  SDL_AudioDeviceID device = 0;
  std::uint64_t margin = kSafetyMarginSamples;
  // A sound wait that slept until the queue fell to the margin lets the program run on until a
  // further device buffer is queued beyond it (`refill`): a program paced by its sound then
  // wakes once every other pull of the device, not at each one, and its sound is at most
  // margin + refill (64 ms with the buffer asked for) behind its picture.
  std::uint64_t refill = kDeviceBufferSamples;
  bool refilling = false;
  std::uint64_t pullTicks = 0;  // performance-counter ticks of one device buffer
  // The clock as last read, and when it was first read so: a device takes its samples a buffer
  // at a time, so the clock moves on only at its next pull, about a buffer after that.
  mutable std::uint64_t lastClock = 0;
  mutable std::uint64_t lastClockTicks = 0;
  std::uint64_t written = 0;  // samples queued since the start
  mutable std::uint64_t virtualPlayed = 0;
  mutable std::uint64_t virtualTicks = 0;
  mutable std::uint64_t virtualRemainder = 0;

  bool videoUp = false;
  // Full screen: by the window manager, or (on a bare X server) by moving and sizing the window
  // over the display, with the window's place kept for the way back.
  bool fullscreen = false;
  bool managed = true;
  SDL_Rect windowedPlace{0, 0, 0, 0};
  SDL_Point windowedBorders{0, 0};  // the window manager's frame then: its left and top
  // The screen as the last poll found it.
  DrawWatch polled;
  bool windowClosed = false;
  // The title names a screenshot just saved until then (SDL ticks), 0 when it is the game's.
  static constexpr std::uint64_t kScreenshotTitleMs = 2000;
  std::uint64_t titleBackAtMs = 0;

  // The last program's window (its display connection, handed on through exec): it stays on
  // the screen until this program's window, kept hidden till then, shows its first picture.
  int lastWindow = -1;
  bool hiddenUntilPresent = false;
  bool handedOn = false;  // this window's connection and place are set out for the next program

  // Game pads: those open, the one whose buttons and stick give keys (the last one used), and
  // what it holds.
  bool padsUp = false;
  std::vector<SDL_GameController*> pads;
  SDL_JoystickID activePad = -1;
  PadInput pad;
  int stickX = 0, stickY = 0;
  double lastPadMs = -1e9;      // when the pad was last used
  double lastPumpMs = -1e9;     // when SDL last looked at the input
  double lastPadLookMs = -1e9;  // and at the pads

  void openWindow();
  // The window's first surface is cleared to black on a thread of its own while the window is
  // mapped and the program starts: the first writes into the fresh shared memory cost a page
  // fault each (about 5 ms for a 1280x960 window), which the first picture then does not wait
  // for. Anything that uses the surface waits for the clearing first.
  std::thread surfaceClearing;
  void clearSurfaceAhead();
  void awaitSurface() {
    if (surfaceClearing.joinable()) surfaceClearing.join();
  }
  void openPads();
  void padEvent(const SDL_Event& e, HostSink& sink, bool& delivered);
  void deliverPadRepeats(HostSink& sink, bool& delivered);
  // The sound opens after the first frame is shown (or when the program first plays or waits
  // for a sound, if that comes first), so that the window shows its picture without waiting
  // for the sound device.
  bool audioTried = false;
  void openAudio();
  void openAudioOnce() {
    if (!audioTried) openAudio();
  }
  bool openAudioDevice();
  void closeAudio();
  void forgetLastWindow();
  void shutDown();

  std::uint64_t audioClock() const;
  // Milliseconds until the clock (now `played`) reaches `target`: with a device, not before the
  // pull that takes the clock there, so that a wait does not wake before the clock can move.
  std::uint64_t msUntilPlayed(std::uint64_t played, std::uint64_t target) const;
  void queue(const std::int16_t* samples, std::size_t count);

  // Handles one event; delivered becomes true when a key went to the machine.
  void handle(const SDL_Event& e, HostSink& sink, bool& delivered);
  bool pumpEvents(HostSink& sink);
  // Shows the screen when it changed: before the program sleeps (`beforeSleep`), so that what it
  // drew is shown then rather than at a wake of its own, and while it works at most once a
  // display refresh, counted from the last picture or the last wake. A program that wakes,
  // draws a little and sleeps again is so shown once a wake.
  void presentIfNeeded(const Screen& screen, bool beforeSleep = false);
  std::uint64_t wokeTicks = 0;  // when the last rest ended
  // Milliseconds the host may rest before it must act again: until the next frame due when the
  // screen changed since it was shown, or the moment the audio device needs the next samples
  // (or the stream reaches audioTarget, when that comes first); a quarter of a second at most.
  int restMs(const Screen& screen, std::uint64_t audioTarget = UINT64_MAX);
  // Rests until an event arrives or `ms` pass, handling the event.
  void rest(HostSink& sink, int ms);
  void screenshot(const Screen& screen);
  void setFullscreen(bool on);
};

void SdlHost::Impl::openWindow() {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(
        "cannot open a window (" + SdlError() +
        "). Without a display, start it under a virtual one (xvfb-run -a ./quillmarch) or run "
        "it with --headless --keys FILE.");
  videoUp = true;
  TraceTime("video");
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
  // The picture is scaled here and shown through the window's surface. On X11 that surface is
  // shared memory, which is cheaper than a texture on an OpenGL done in software (the usual case
  // on a machine without a graphics card) and no dearer with one; other drivers keep SDL's
  // choice. SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect desktop{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
  const ViewRect size = DefaultWindowSize(desktop.w, desktop.h);
  const ViewRect& place = options.windowPlace;
  const bool placed = place.w > 0 && place.h > 0;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  hiddenUntilPresent = lastWindow >= 0;
  if (hiddenUntilPresent) flags |= SDL_WINDOW_HIDDEN;
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  window = SDL_CreateWindow("Quillmarch", placed ? place.x : centred, placed ? place.y : centred,
                            placed ? place.w : size.w, placed ? place.h : size.h, flags);
  if (!window || !SDL_GetWindowSurface(window)) {
    const std::string why = SdlError();
    shutDown();
    throw std::runtime_error(
        "cannot open a window (" + why +
        "). Without a display, start it under a virtual one (xvfb-run -a ./quillmarch) or run "
        "it with --headless --keys FILE.");
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  managed = WindowManagerRuns(window);
  if (options.fullscreen) setFullscreen(true);
  SDL_DisplayMode mode;
  int refresh = 60;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
    refresh = mode.refresh_rate;
  frameTicks = SDL_GetPerformanceFrequency() / static_cast<std::uint64_t>(refresh);
  SDL_StartTextInput();
  clearSurfaceAhead();
}

void SdlHost::Impl::clearSurfaceAhead() {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || SDL_MUSTLOCK(surface) || !surface->pixels || surface->pitch <= 0) return;
  const std::size_t bytes =
      static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
  surfaceClearing =
      std::thread([pixels = surface->pixels, bytes] { std::memset(pixels, 0, bytes); });
}

namespace {

// ALSA prints its own errors on standard error (eight lines when there is no sound card) before
// SDL can say why no device opened; the host says it once, in one line.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  auto setHandler = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(IgnoreAlsaError);
}

}  // namespace

bool SdlHost::Impl::openAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kSampleRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kDeviceBufferSamples;
  SDL_AudioSpec have{};
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    const std::string why = SdlError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetError("%s", why.c_str());
    return false;
  }
  margin = std::max<std::uint64_t>(kSafetyMarginSamples, 2u * have.samples);
  refill = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(have.samples) * kSampleRateHz /
                                          static_cast<std::uint64_t>(have.freq));
  pullTicks = SDL_GetPerformanceFrequency() * have.samples / static_cast<std::uint64_t>(have.freq);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void SdlHost::Impl::openAudio() {
  audioTried = true;
  QuietenAlsa();
  // The sound servers first, then the sound card, then SDL's other drivers in its order, unless
  // SDL_AUDIODRIVER names one. sndio (whose library prints its own errors), the file writer and
  // the silent driver run only when named. What the probe found is left in the environment
  // (kProbedSound), so that the program this one hands off to does not probe again: with no
  // sound device a probe takes a tenth of a second.
  bool opened = false;
  const char* probed = SDL_getenv(kProbedSound);
  const std::string known = probed ? probed : "";
  if (SDL_getenv("SDL_AUDIODRIVER")) {
    opened = openAudioDevice();
  } else if (known.starts_with(kNoSoundDevice)) {
    SDL_SetError("%s", known.substr(std::string_view(kNoSoundDevice).size()).c_str());
  } else {
    std::vector<std::string> drivers = {"pipewire", "pulseaudio", "alsa"};
    if (!known.empty()) drivers.insert(drivers.begin(), known);
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
      const std::string name = SDL_GetAudioDriver(i);
      if (name != "disk" && name != "dummy" && name != "sndio" &&
          std::find(drivers.begin(), drivers.end(), name) == drivers.end())
        drivers.push_back(name);
    }
    std::string why;
    for (const std::string& name : drivers) {
      SDL_SetHint(SDL_HINT_AUDIODRIVER, name.c_str());
      if ((opened = openAudioDevice())) {
        ::setenv(kProbedSound, name.c_str(), 1);
        break;
      }
      if (why.empty() || name == "alsa") why = name + ": " + SdlError();
    }
    if (!opened) ::setenv(kProbedSound, (std::string(kNoSoundDevice) + why).c_str(), 1);
    SDL_SetError("%s", why.c_str());
  }
  if (opened) return;
  std::cerr << options.programName << ": no sound device (" << SdlError()
            << "); going on without sound, with the same timing\n";
  virtualTicks = SDL_GetPerformanceCounter();
}

void SdlHost::Impl::closeAudio() {
  if (device != 0) {
    // Let the last sound finish (at most half a second) before the device closes, unless the
    // player closed the window.
    const std::uint64_t until = SDL_GetTicks64() + 500;
    while (!windowClosed && SDL_GetQueuedAudioSize(device) > 0 && SDL_GetTicks64() < until)
      SDL_Delay(1);
    SDL_CloseAudioDevice(device);
    device = 0;
  }
}

void SdlHost::Impl::forgetLastWindow() {
  if (lastWindow >= 0) {
    ::close(lastWindow);
    TraceTime("window-gone");
  }
  lastWindow = -1;
}

void SdlHost::Impl::shutDown() {
  awaitSurface();
  closeAudio();
  forgetLastWindow();
  if (handedOn) {  // the exec did not happen: nothing is handed on to a later program
    ::unsetenv(kLastWindowVariable);
    ::unsetenv(kWindowPlaceVariable);
    handedOn = false;
  }
  for (SDL_GameController* c : pads) SDL_GameControllerClose(c);
  pads.clear();
  padsUp = false;
  if (window) {
    SDL_DestroyWindow(window);
    TraceTime("window-gone");
  }
  window = nullptr;
  if (videoUp) SDL_Quit();
  videoUp = false;
}

std::uint64_t SdlHost::Impl::audioClock() const {
  if (device != 0) {
    const std::uint64_t queued = SDL_GetQueuedAudioSize(device) / sizeof(std::int16_t);
    const std::uint64_t played = written - std::min(queued, written);
    if (played != lastClock) {
      lastClock = played;
      lastClockTicks = SDL_GetPerformanceCounter();
    }
    return played;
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

std::uint64_t SdlHost::Impl::msUntilPlayed(std::uint64_t played, std::uint64_t target) const {
  if (target <= played) return 0;
  std::uint64_t ms = ((target - played) * 1000 + kSampleRateHz - 1) / kSampleRateHz;
  if (device != 0 && played == lastClock && pullTicks > 0) {
    // The device takes a buffer at a time: the clock reaches the target at the pull that takes
    // it past, the first one or a later one.
    const std::uint64_t pulls = (target - played + refill - 1) / refill;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const std::uint64_t pull = lastClockTicks + pulls * pullTicks;
    if (pull > now)
      ms = std::max<std::uint64_t>(ms, ((pull - now) * 1000 + SDL_GetPerformanceFrequency() - 1) /
                                           SDL_GetPerformanceFrequency());
  }
  return ms;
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

void SdlHost::Impl::setFullscreen(bool on) {
  if (on == fullscreen) return;
  awaitSurface();
  if (on) {  // the window's place, for the way back and for the next program
    SDL_GetWindowPosition(window, &windowedPlace.x, &windowedPlace.y);
    SDL_GetWindowSize(window, &windowedPlace.w, &windowedPlace.h);
    SDL_GetWindowBordersSize(window, &windowedBorders.y, &windowedBorders.x, nullptr, nullptr);
  }
  if (managed) {
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (on) {
    SDL_Rect display{0, 0, 0, 0};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
  } else {
    SDL_SetWindowSize(window, windowedPlace.w, windowedPlace.h);
    SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
  }
  fullscreen = on;
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  mustPresent = true;  // the view is worked out again from the window's real size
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
      std::cerr << options.programName << ": no screenshot: " << e.what() << "\n";
      return;
    }
    // Where it went, on standard error and for a moment in the window's title.
    const std::string where = (std::filesystem::current_path(ec) / name).string();
    std::cerr << options.programName << ": screenshot saved as " << where << "\n";
    SDL_SetWindowTitle(window, ("Quillmarch: screenshot saved as " + where).c_str());
    titleBackAtMs = SDL_GetTicks64() + kScreenshotTitleMs;
    return;
  }
  std::cerr << options.programName
            << ": no screenshot: quillmarch-001.png to quillmarch-999.png exist\n";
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
    case SDL_KEYDOWN: {
      const SdlKeyMeaning meaning =
          MeaningOfKeyDown(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0);
      switch (meaning.action) {
        case SdlKeyMeaning::Action::Key:
          sink.keyPressed(meaning.key);
          delivered = true;
          break;
        case SdlKeyMeaning::Action::ToggleFullscreen:
          setFullscreen(!fullscreen);
          break;
        case SdlKeyMeaning::Action::Screenshot:
          screenshot(sink.activeScreen());
          break;
        case SdlKeyMeaning::Action::None:
          break;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      if (padsUp) padEvent(e, sink, delivered);
      break;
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
  if (titleBackAtMs != 0 && SDL_GetTicks64() >= titleBackAtMs) {
    SDL_SetWindowTitle(window, "Quillmarch");
    titleBackAtMs = 0;
  }
  bool delivered = false;
  const double now = NowMs();
  // What SDL holds already (an event pushed, or read along with an earlier one) goes at once.
  const bool queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  if (queued || now - lastPumpMs >= kPumpIntervalMs) {
    lastPumpMs = now;
    if (padsUp && now - lastPadLookMs >= kPadLookIntervalMs) {
      lastPadLookMs = now;
      SDL_GameControllerUpdate();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, sink, delivered);
  }
  deliverPadRepeats(sink, delivered);
  return delivered;
}

void SdlHost::Impl::openPads() {
  // SDL's database of known pads names the same buttons on every one of them; a pad plugged in
  // later arrives as an event.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");  // pumpEvents looks at them itself
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::cerr << "quillmarch: game pads cannot be used (" << SdlError() << ")\n";
    return;
  }
  padsUp = true;
}

void SdlHost::Impl::padEvent(const SDL_Event& e, HostSink& sink, bool& delivered) {
  std::vector<KeyPress> keys;
  lastPadMs = NowMs();
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_IsGameController(e.cdevice.which))
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) pads.push_back(c);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads.begin(); it != pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
        SDL_GameControllerClose(*it);
        pads.erase(it);
        break;
      }
      if (e.cdevice.which == activePad) {
        activePad = -1;
        pad.reset();
        stickX = stickY = 0;
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto button = PadButtonOf(e.cbutton.button);
      if (!button) return;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (down && e.cbutton.which != activePad) {  // another pad takes over
        activePad = e.cbutton.which;
        pad.reset();
        stickX = stickY = 0;
      }
      if (e.cbutton.which != activePad) return;
      pad.button(*button, down, NowMs(), keys);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return;
      if (e.caxis.which != activePad) {
        if (std::abs(static_cast<int>(e.caxis.value)) <= PadInput::kDeadZone) return;
        activePad = e.caxis.which;
        pad.reset();
        stickX = stickY = 0;
      }
      (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? stickX : stickY) = e.caxis.value;
      pad.stick(stickX, stickY, NowMs(), keys);
      break;
    }
    default:
      return;
  }
  for (KeyPress key : keys) sink.keyPressed(key);
  if (!keys.empty()) delivered = true;
}

void SdlHost::Impl::deliverPadRepeats(HostSink& sink, bool& delivered) {
  if (!padsUp) return;
  std::vector<KeyPress> keys;
  pad.tick(NowMs(), keys);
  for (KeyPress key : keys) sink.keyPressed(key);
  if (!keys.empty()) delivered = true;
}

void SdlHost::Impl::presentIfNeeded(const Screen& screen, bool beforeSleep) {
  if (!mustPresent && screen.generation() == shownGeneration && screen.mode() == shownMode) return;
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (!beforeSleep && now - std::max(lastPresentTicks, wokeTicks) < frameTicks) return;
  // The window's surface has the window's real size in pixels: the view is worked out from it
  // at every present, so a size change or a full-screen toggle is followed at once.
  if (hiddenUntilPresent) {  // shown with its first picture, over the last program's window
    SDL_ShowWindow(window);
    TraceTime("mapped");
    hiddenUntilPresent = false;
  }
  awaitSurface();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    lastPresentTicks = now;  // no picture to show now (a window of no size): try a frame later
    return;
  }
  const int w = screen.width(), h = screen.height();
  const std::vector<std::uint8_t>& pixels = screen.pixels();
  bool whole = mustPresent || surface->w != frameWidth || surface->h != frameHeight ||
               w != shownWidth || h != shownHeight;
  // The picture is scaled straight into the window's surface when it holds 32-bit pixels with
  // red, green and blue where ARGB8888 has them (X11's does); otherwise into `frame`, which
  // SDL_ConvertPixels copies into the surface.
  const Uint32 format = surface->format->format;
  const bool direct = (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
                      surface->pitch % 4 == 0;
  if (surface->w != frameWidth || surface->h != frameHeight) {
    frameWidth = surface->w;
    frameHeight = surface->h;
  }
  if (!direct)
    frame.resize(static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight));
  const ViewRect view = LetterboxRect(frameWidth, frameHeight);
  if (!(scaler.view() == view)) whole = true;
  scaler.configure(w, h, view, options.scale);
  // Only the parts of the screen that changed are turned into colours and scaled again.
  std::vector<ViewRect> changed;
  argb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  if (whole) {
    RenderArgb(screen, argb.data());
    changed.push_back({0, 0, w, h});
  } else {
    changed = ChangedRects(pixels.data(), shownPixels.data(), w, h);
    for (const ViewRect& part : changed)
      for (int y = part.y; y < part.y + part.h; ++y) {
        const auto at = static_cast<std::size_t>(y * w + part.x);
        for (std::size_t i = at; i < at + static_cast<std::size_t>(part.w); ++i)
          argb[i] = 0xFF000000u | kVgaPalette[pixels[i] & 15];
      }
  }
  // The window's parts drawn: the whole window, or where each changed part was scaled to.
  std::vector<SDL_Rect> drawn;
  if (whole) drawn.push_back({0, 0, frameWidth, frameHeight});
  if (!changed.empty()) {
    SDL_LockSurface(surface);
    std::uint32_t* out = direct ? static_cast<std::uint32_t*>(surface->pixels) : frame.data();
    const int outWidth = direct ? surface->pitch / 4 : frameWidth;
    if (whole) {  // the bars around the view black; the view itself is all drawn below
      for (int y = 0; y < frameHeight; ++y) {
        std::uint32_t* row = out + static_cast<std::size_t>(y * outWidth);
        if (y < view.y || y >= view.y + view.h) {
          std::fill_n(row, frameWidth, 0xFF000000u);
        } else {
          std::fill_n(row, view.x, 0xFF000000u);
          std::fill_n(row + view.x + view.w, frameWidth - view.x - view.w, 0xFF000000u);
        }
      }
    }
    for (const ViewRect& part : changed) {
      const ViewRect scaled = scaler.render(argb.data(), part, out, outWidth);
      if (!whole && scaled.w > 0 && scaled.h > 0)
        drawn.push_back({scaled.x, scaled.y, scaled.w, scaled.h});
    }
    if (!direct)
      for (const SDL_Rect& r : drawn)
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888,
                          frame.data() + static_cast<std::size_t>(r.y * frameWidth + r.x),
                          frameWidth * 4, format,
                          static_cast<std::uint8_t*>(surface->pixels) +
                              static_cast<std::size_t>(r.y * surface->pitch +
                                                       r.x * surface->format->BytesPerPixel),
                          surface->pitch);
    SDL_UnlockSurface(surface);
  }
  if (!presentedOnce) TraceTime("scaled");
  if (!drawn.empty()) {
    SDL_UpdateWindowSurfaceRects(window, drawn.data(), static_cast<int>(drawn.size()));
    forgetLastWindow();  // this program's picture is up: the last one's window may go
  }
  if (whole) {
    shownPixels.assign(pixels.begin(), pixels.end());
  } else {  // only the parts that changed differ
    for (const ViewRect& part : changed)
      for (int y = part.y; y < part.y + part.h; ++y) {
        const auto at = static_cast<std::ptrdiff_t>(y * w + part.x);
        std::copy_n(pixels.begin() + at, part.w, shownPixels.begin() + at);
      }
  }
  shownWidth = w;
  shownHeight = h;
  lastPresentTicks = now;
  shownGeneration = screen.generation();
  shownMode = screen.mode();
  mustPresent = false;
  if (!presentedOnce) {
    presentedOnce = true;
    TraceTime("first-present");
    openAudioOnce();
  }
}

int SdlHost::Impl::restMs(const Screen& screen, std::uint64_t audioTarget) {
  constexpr std::uint64_t kLongestRestMs = 250;
  std::uint64_t ms = kLongestRestMs;
  // When the device needs the next samples: once no more than the safety margin is left, or
  // sooner when the caller waits for an earlier point of the stream.
  std::optional<std::uint64_t> audioMs;
  const std::uint64_t played = audioClock();
  if (played < written) {
    const std::uint64_t due = std::min(written > margin ? written - margin : 0, audioTarget);
    audioMs = msUntilPlayed(played, due);
  }
  if (mustPresent || screen.generation() != shownGeneration || screen.mode() != shownMode) {
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const std::uint64_t due = std::max(lastPresentTicks, wokeTicks) + frameTicks;
    const std::uint64_t wait = due > now ? due - now : 0;
    // Before a rest the screen is shown; one still unshown (a window of no size) is tried again
    // a frame later.
    ms = std::min(ms, (wait * 1000 + frequency - 1) / frequency);
  }
  if (audioMs) ms = std::min(ms, *audioMs);
  if (const auto repeat = pad.msUntilRepeat(NowMs()))
    ms = std::min(ms, static_cast<std::uint64_t>(*repeat + 0.999));
  return static_cast<int>(ms);
}

void SdlHost::Impl::rest(HostSink& sink, int ms) {
  if (ms <= 0) return;
  if (!pads.empty()) {
    // SDL waits for a pad's input by looking every millisecond; rest a slice, then look.
    const bool idle = NowMs() - lastPadMs > kPadIdleAfterMs;
    SDL_Delay(static_cast<Uint32>(std::min(ms, idle ? kPadIdleRestSliceMs : kPadRestSliceMs)));
    wokeTicks = SDL_GetPerformanceCounter();
    pumpEvents(sink);
    return;
  }
  SDL_Event e;
  const bool event = SDL_WaitEventTimeout(&e, ms) != 0;
  wokeTicks = SDL_GetPerformanceCounter();
  if (event) {
    bool delivered = false;
    handle(e, sink, delivered);
    pumpEvents(sink);
  }
}

namespace {

// The last program's window connection handed on through exec, or -1; it is not handed further.
int TakeLastWindow() {
  const char* text = std::getenv(kLastWindowVariable);
  if (!text) return -1;
  char end = 0;
  int fd = -1;
  const bool number = std::sscanf(text, "%d%c", &fd, &end) == 1;
  ::unsetenv(kLastWindowVariable);
  struct stat st {};
  if (!number || fd < 0 || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return -1;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

}  // namespace

SdlHost::SdlHost(SdlOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  TraceTime("host");
  impl_->lastWindow = TakeLastWindow();
  impl_->openWindow();
  TraceTime("window");
  if (options.pads) impl_->openPads();
}

SdlHost::~SdlHost() {
  impl_->shutDown();
}

void SdlHost::poll(HostSink& sink) {
  const bool delivered = impl_->pumpEvents(sink);
  const Screen& screen = sink.activeScreen();
  impl_->presentIfNeeded(screen);
  // A program that drew nothing since its last poll and found no key is waiting in a loop: it
  // rests until the next event, the next frame due or the moment the audio device needs the
  // next samples, whichever comes first. One that draws between polls (text typed out at once,
  // a picture drawn pixel by pixel) goes on at full speed.
  const bool drew = impl_->polled.drewSinceLastPoll(screen);
  if (delivered || drew) return;
  impl_->presentIfNeeded(screen, true);
  impl_->rest(sink, impl_->restMs(screen));
}

std::uint64_t SdlHost::audioClock() const {
  return impl_->audioClock();
}

void SdlHost::writeAudio(std::uint64_t startSample, const std::int16_t* samples,
                         std::size_t count) {
  impl_->openAudioOnce();
  if (startSample > impl_->written)  // the queue ran dry: silence keeps the positions
    impl_->queue(nullptr, static_cast<std::size_t>(startSample - impl_->written));
  const std::uint64_t overlap = impl_->written > startSample ? impl_->written - startSample : 0;
  if (overlap >= count) return;
  samples += overlap;
  count -= static_cast<std::size_t>(overlap);
  impl_->queue(impl_->options.mute ? nullptr : samples, count);
}

void SdlHost::waitAudio(HostSink& sink, std::uint64_t endSample) {
  impl_->openAudioOnce();
  // A wait past the last sound (a rest that was not written) still takes its time.
  if (endSample > impl_->written)
    impl_->queue(nullptr, static_cast<std::size_t>(endSample - impl_->written));
  for (;;) {
    impl_->pumpEvents(sink);
    const Screen& screen = sink.activeScreen();
    impl_->presentIfNeeded(screen);
    const std::uint64_t played = impl_->audioClock();
    const std::uint64_t ahead = impl_->margin + (impl_->refilling ? impl_->refill : 0);
    if (endSample <= played + ahead) return;
    // Rest until the stream is within the margin of its end, or a frame is due, or an event;
    // then the program runs on until the refill is queued too.
    impl_->refilling = false;
    impl_->presentIfNeeded(screen, true);  // what the program drew is shown before the rest
    const int ms = impl_->restMs(screen, endSample - impl_->margin);
    impl_->rest(sink, std::max(ms, 1));
    impl_->refilling = endSample <= impl_->audioClock() + impl_->margin;
  }
}

SdlOptions SdlHost::settings() const {
  SdlOptions now = impl_->options;
  now.fullscreen = impl_->fullscreen;
  // The place of the window's frame, where a new window is put: the window's own place less the
  // window manager's border.
  if (impl_->window && impl_->fullscreen) {
    const SDL_Rect& p = impl_->windowedPlace;
    const SDL_Point& border = impl_->windowedBorders;
    now.windowPlace = {p.x - border.x, p.y - border.y, p.w, p.h};
  } else if (impl_->window) {
    ViewRect& p = now.windowPlace;
    int top = 0, left = 0;
    SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
    SDL_GetWindowSize(impl_->window, &p.w, &p.h);
    if (SDL_GetWindowBordersSize(impl_->window, &top, &left, nullptr, nullptr) == 0)
      p.x -= left, p.y -= top;
  }
  return now;
}

std::vector<std::string> SettingsArguments(const SdlOptions& settings) {
  std::vector<std::string> arguments;
  if (settings.fullscreen) arguments.push_back("--fullscreen");
  if (settings.mute) arguments.push_back("--mute");
  if (settings.scale == ScaleMode::Crisp) arguments.insert(arguments.end(), {"--scale", "crisp"});
  if (!settings.pads) arguments.push_back("--no-pad");
  return arguments;
}

ViewRect WindowPlaceHandedOn() {
  const char* text = std::getenv(kWindowPlaceVariable);
  ViewRect place;
  if (!text) return place;
  const std::string handed = text;
  ::unsetenv(kWindowPlaceVariable);
  char end = 0;
  if (std::sscanf(handed.c_str(), "%d,%d,%d,%d%c", &place.x, &place.y, &place.w, &place.h, &end) !=
          4 ||
      place.w < 320 || place.h < 240 || place.w > 16384 || place.h > 16384)
    return {};
  return place;
}

void SdlHost::handOn(const SdlOptions& settings) {
  // The window stays on the screen through exec, its connection open in the next program until
  // that one shows its first picture; the sound device is closed first.
  TraceTime("hand-off");
  impl_->closeAudio();
  impl_->forgetLastWindow();
  const int connection = impl_->window ? WindowConnection(impl_->window) : -1;
  if (connection >= 0 && ::fcntl(connection, F_SETFD, 0) == 0) {
    ::setenv(kLastWindowVariable, std::to_string(connection).c_str(), 1);
  } else {
    impl_->shutDown();
  }
  const ViewRect& p = settings.windowPlace;
  if (p.w > 0 && p.h > 0) {
    const std::string place = std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                              std::to_string(p.w) + "," + std::to_string(p.h);
    ::setenv(kWindowPlaceVariable, place.c_str(), 1);
  }
  impl_->handedOn = true;
  TraceTime("exec");
}

}  // namespace qm
