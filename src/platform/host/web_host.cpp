#include "platform/host/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/host/pad_input.h"
#include "platform/host/web_keys.h"
#include "platform/sample_rate.h"

// The browser side, in web/host.js.
extern "C" {
int qm_js_prepare_game_folder();  // waits for the browser's storage (asyncify)
void qm_js_ready();
void qm_js_program_ended(const char* how);
void qm_js_present(const std::uint8_t* rgba, int width, int height);
void qm_js_save_screenshot(const std::uint8_t* rgba, int width, int height);
void qm_js_toggle_fullscreen();
void qm_js_user_gesture();
double qm_js_audio_clock();
void qm_js_audio_write(double startSample, const std::int16_t* samples, int count);
void qm_js_audio_extend(double endSample);
int qm_js_page_seed(char* text, int size);  // the seed parameter's length, or -1
int qm_js_page_cheats();                    // the address asks for the map module's cheats
void qm_js_rest(int ms);                    // gives the browser a turn (asyncify)
void qm_js_wake();                          // ends a rest at once (a key or a pad's button came)
int qm_js_page_hidden();                    // the tab is hidden: the browser holds its timers back
}

namespace qm {
namespace {

// Audio still queued when a wait returns: 100 ms, so that the next sound is queued before Web
// Audio runs dry even when the browser's timers are late. In a hidden tab the browser runs a
// page's timers about once a second: the sound is queued two seconds ahead there.
constexpr std::uint64_t kSafetyMarginSamples = kSampleRateHz / 10;
constexpr std::uint64_t kHiddenMarginSamples = 2 * kSampleRateHz;
constexpr double kFrameMs = 1000.0 / 60.0;
// A program that keeps drawing or reading keys without waiting still gives the browser a turn
// this often, so the page stays responsive.
constexpr double kBusyYieldMs = 8;
// The longest rest of an idle poll (nothing drawn, no key): it ends sooner when a key or a pad's
// button comes, a frame is due, the sound needs more or a held pad direction repeats.
constexpr int kLongestRestMs = 250;

WebHost* gHost = nullptr;  // for the page's scripts, which reach the host through C functions

// A frame's pixels, kept from frame to frame. It is not cleared when it grows: every frame
// writes all of it.
class FrameBuffer {
 public:
  std::uint32_t* pixels(std::size_t count) {
    if (count > capacity_) {
      pixels_.reset(new std::uint32_t[count]);
      capacity_ = count;
    }
    return pixels_.get();
  }

 private:
  std::unique_ptr<std::uint32_t[]> pixels_;
  std::size_t capacity_ = 0;
};

// The screen in the canvas's byte order (red, green, blue, opaque) at its own resolution: each
// 0xAARRGGBB pixel becomes the word whose bytes in memory (wasm is little-endian) are red,
// green, blue and 255.
const std::uint8_t* RenderRgba(const Screen& screen, FrameBuffer& buffer) {
  const auto count = static_cast<std::size_t>(screen.width() * screen.height());
  std::uint32_t* pixels = buffer.pixels(count);
  RenderArgb(screen, pixels);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
  }
  return reinterpret_cast<const std::uint8_t*>(pixels);
}

}  // namespace

struct WebHost::Impl {
  HostSink* sink = nullptr;  // the running program's machine, while it runs
  std::deque<KeyPress> pending;
  PadInput pad;  // the page's game pad (web/host.js reads it)
  bool announcedReady = false;

  std::uint64_t shownGeneration = 0;
  ScreenMode shownMode = ScreenMode::Text;
  bool mustPresent = true;
  double lastPresentMs = -1e9;
  DrawWatch polled;
  double lastYieldMs = 0;

  std::uint64_t written = 0;  // samples of the stream handed over so far
  FrameBuffer frame;

  const std::uint8_t* render(const Screen& screen) { return RenderRgba(screen, frame); }

  void addKeys(const std::vector<KeyPress>& keys) {
    pending.insert(pending.end(), keys.begin(), keys.end());
  }

  bool deliverKeys(HostSink& s) {
    sink = &s;
    std::vector<KeyPress> repeats;
    pad.tick(emscripten_get_now(), repeats);
    addKeys(repeats);
    const bool any = !pending.empty();
    for (KeyPress key : pending) s.keyPressed(key);
    pending.clear();
    return any;
  }

  void presentIfNeeded(const Screen& screen) {
    if (!mustPresent && screen.generation() == shownGeneration && screen.mode() == shownMode)
      return;
    const double now = emscripten_get_now();
    if (now - lastPresentMs < kFrameMs) return;  // at most one frame per display refresh
    qm_js_present(render(screen), screen.width(), screen.height());
    lastPresentMs = now;
    shownGeneration = screen.generation();
    shownMode = screen.mode();
    mustPresent = false;
  }

  void rest(int ms) {
    qm_js_rest(ms);
    lastYieldMs = emscripten_get_now();
  }

  std::uint64_t margin() const {
    return qm_js_page_hidden() ? kHiddenMarginSamples : kSafetyMarginSamples;
  }

  // How long an idle poll may rest: until the next frame due when the screen changed since it
  // was shown, the moment the sound's queue falls to the margin, or the pad's next repeat.
  int idleRestMs(const Screen& screen) const {
    double ms = kLongestRestMs;
    if (mustPresent || screen.generation() != shownGeneration || screen.mode() != shownMode)
      ms = std::min(ms, lastPresentMs + kFrameMs - emscripten_get_now());
    const auto played = static_cast<std::uint64_t>(qm_js_audio_clock());
    if (written > played)
      ms =
          std::min(ms, written > played + margin()
                           ? static_cast<double>(written - played - margin()) * 1000 / kSampleRateHz
                           : 0.0);
    if (const auto repeat = pad.msUntilRepeat(emscripten_get_now())) ms = std::min(ms, *repeat);
    return ms <= 0 ? 0 : static_cast<int>(std::ceil(ms));
  }

  static EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
    auto* self = static_cast<Impl*>(user);
    qm_js_user_gesture();  // a key press lets the page's sound start
    const WebKeyMeaning meaning = MeaningOfWebKeyDown(
        e->key, {e->altKey != 0, e->ctrlKey != 0, e->metaKey != 0}, e->repeat != 0);
    switch (meaning.action) {
      case WebKeyMeaning::Action::Key:
        self->pending.push_back(meaning.key);
        qm_js_wake();
        break;
      case WebKeyMeaning::Action::ToggleFullscreen:
        qm_js_toggle_fullscreen();
        self->mustPresent = true;
        break;
      case WebKeyMeaning::Action::Screenshot:
        if (self->sink) {
          const Screen& screen = self->sink->activeScreen();
          qm_js_save_screenshot(self->render(screen), screen.width(), screen.height());
        }
        break;
      case WebKeyMeaning::Action::None:
        break;
    }
    return meaning.keepFromBrowser ? EM_TRUE : EM_FALSE;
  }
};

WebHost::WebHost() : impl_(std::make_unique<Impl>()) {
  if (qm_js_prepare_game_folder() != 0 || ::chdir("/game") != 0)
    throw std::runtime_error("the game folder could not be prepared in the browser's storage");
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, impl_.get(), EM_TRUE,
                                  &Impl::onKeyDown);
  gHost = this;
}

WebHost::~WebHost() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  if (gHost == this) gHost = nullptr;
}

void WebHost::poll(HostSink& sink) {
  if (!impl_->announcedReady) {
    impl_->announcedReady = true;
    qm_js_ready();
  }
  const bool delivered = impl_->deliverKeys(sink);
  const Screen& screen = sink.activeScreen();
  impl_->presentIfNeeded(screen);
  // As the SDL host does: a program that drew nothing and found no key since its last poll is
  // waiting in a loop and rests a moment; one that draws between polls goes on at full speed,
  // giving the browser a turn now and then.
  const bool drew = impl_->polled.drewSinceLastPoll(screen);
  const int ms = delivered || drew ? 0 : impl_->idleRestMs(screen);
  if (ms == 0) {
    if (emscripten_get_now() - impl_->lastYieldMs >= kBusyYieldMs) impl_->rest(0);
    return;
  }
  impl_->rest(ms);
}

void WebHost::padButton(int button, bool down) {
  if (button < 0 || button >= kPadButtonCount) return;
  std::vector<KeyPress> keys;
  impl_->pad.button(static_cast<PadButton>(button), down, emscripten_get_now(), keys);
  impl_->addKeys(keys);
  qm_js_wake();  // a held direction repeats from now on: the rest is worked out again
}

void WebHost::padStick(int x, int y) {
  std::vector<KeyPress> keys;
  impl_->pad.stick(x, y, emscripten_get_now(), keys);
  impl_->addKeys(keys);
  qm_js_wake();
}

void WebHost::padGone() {
  impl_->pad.reset();
}

std::uint64_t WebHost::audioClock() const {
  return static_cast<std::uint64_t>(qm_js_audio_clock());
}

void WebHost::writeAudio(std::uint64_t startSample, const std::int16_t* samples,
                         std::size_t count) {
  // A gap (the queue ran dry) is silence; what was handed over already stays as it was.
  const std::uint64_t start = std::max(startSample, impl_->written);
  const std::uint64_t end = startSample + count;
  if (end <= start) return;
  qm_js_audio_write(static_cast<double>(start), samples + (start - startSample),
                    static_cast<int>(end - start));
  impl_->written = end;
}

void WebHost::waitAudio(HostSink& sink, std::uint64_t endSample) {
  // A wait past the last sound (a rest that was not written) still takes its time.
  if (endSample > impl_->written) {
    qm_js_audio_extend(static_cast<double>(endSample));
    impl_->written = endSample;
  }
  for (;;) {
    impl_->deliverKeys(sink);
    impl_->presentIfNeeded(sink.activeScreen());
    const std::uint64_t played = audioClock();
    const std::uint64_t margin = impl_->margin();
    if (endSample <= played + margin) return;
    const std::uint64_t ahead = endSample - played - margin;
    const auto ms = static_cast<int>(ahead * 1000 / kSampleRateHz);
    impl_->rest(std::clamp(ms, 1, 16));
  }
}

void WebHost::programEnded(const std::string& how) {
  impl_->sink = nullptr;
  impl_->mustPresent = true;
  qm_js_program_ended(how.c_str());
}

std::optional<std::string> WebHost::PageSeed() {
  char text[64];
  const int length = qm_js_page_seed(text, sizeof text);
  if (length < 0) return std::nullopt;
  // A longer value comes cut short, marked so that it is refused all the same.
  if (length >= static_cast<int>(sizeof text)) return std::string(text) + "...";
  return std::string(text, static_cast<std::size_t>(length));
}

bool WebHost::PageCheats() {
  return qm_js_page_cheats() != 0;
}

const Screen* WebHost::screen() const {
  return impl_->sink ? &impl_->sink->activeScreen() : nullptr;
}

}  // namespace qm

// For the page's scripts (window.quillmarch in web/host.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* qm_web_grid() {
  static std::string grid;
  const qm::Screen* screen = qm::gHost ? qm::gHost->screen() : nullptr;
  grid = screen ? screen->gridUtf8() : "";
  return grid.c_str();
}

// The active screen in RGBA at its own resolution; its size through qm_web_frame_size.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* qm_web_frame() {
  static qm::FrameBuffer buffer;
  const qm::Screen* screen = qm::gHost ? qm::gHost->screen() : nullptr;
  return screen ? qm::RenderRgba(*screen, buffer) : nullptr;
}

// The page's game pad: a button of PadButton's order went down (1) or up (0); the left stick's
// position; the pad went away.
EMSCRIPTEN_KEEPALIVE void qm_web_pad_button(int button, int down) {
  if (qm::gHost) qm::gHost->padButton(button, down != 0);
}
EMSCRIPTEN_KEEPALIVE void qm_web_pad_stick(int x, int y) {
  if (qm::gHost) qm::gHost->padStick(x, y);
}
EMSCRIPTEN_KEEPALIVE void qm_web_pad_gone() {
  if (qm::gHost) qm::gHost->padGone();
}

// Width * 65536 + height of the active screen, or 0.
EMSCRIPTEN_KEEPALIVE int qm_web_frame_size() {
  const qm::Screen* screen = qm::gHost ? qm::gHost->screen() : nullptr;
  return screen ? screen->width() * 65536 + screen->height() : 0;
}
}
