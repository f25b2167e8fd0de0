#include "platform/host/headless_host.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>

#include "platform/capture/png.h"
#include "platform/capture/wav.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/host/key_script.h"
#include "platform/music.h"

namespace qm {

struct HeadlessHost::Impl {
  HeadlessOptions options;
  std::vector<ScriptStep> steps;
  std::size_t next = 0;          // the step in progress (or the next one)
  bool stepStarted = false;      // the step in progress has started at stepStart
  std::uint64_t stepStart = 0;   // time units
  std::uint64_t now = 0;         // program time in time units
  std::deque<KeyPress> pressed;  // keys from pressKey, for the next poll
  std::optional<WavStream> wav;
  bool finished = false;

  bool scriptOver() const { return next >= steps.size(); }

  std::filesystem::path shotPath(const std::string& name) const {
    return options.shotsDir.empty() ? std::filesystem::path(name) : options.shotsDir / name;
  }

  void save(const ScriptStep& step, const Screen& screen) const {
    const std::filesystem::path path = shotPath(step.text);
    try {
      if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
      if (step.kind == ScriptStep::Kind::Shot) {
        WritePng(path, screen);
      } else {
        WriteWholeFile(path, screen.gridUtf8());
      }
    } catch (const OutputRefused& e) {
      throw ProgramEnd{ProgramEnd::Kind::HostFailed,
                       std::string(e.what()) + " (line " + std::to_string(step.line) + ")", true};
    } catch (const std::exception& e) {
      throw ProgramEnd{ProgramEnd::Kind::HostFailed,
                       std::string(e.what()) + " (line " + std::to_string(step.line) + ")"};
    }
  }

  // Carries out the steps due at the present time, up to the first that needs time to pass.
  void runDueSteps(HostSink& sink) {
    while (!scriptOver()) {
      const ScriptStep& step = steps[next];
      if (!stepStarted) {
        stepStarted = true;
        stepStart = now;
      }
      switch (step.kind) {
        case ScriptStep::Kind::Wait:
          if (now < stepStart + step.duration) return;
          break;
        case ScriptStep::Kind::Keys:
          for (KeyPress key : step.keys) sink.keyPressed(key);
          break;
        case ScriptStep::Kind::Until:
          if (!sink.activeScreen().showsText(step.text)) {
            if (now < stepStart + step.duration) return;
            throw ProgramEnd{ProgramEnd::Kind::HostFailed,
                             "until \"" + step.shown + "\" not seen after " + step.limitShown +
                                 " s (line " + std::to_string(step.line) + ")"};
          }
          break;
        case ScriptStep::Kind::Shot:
        case ScriptStep::Kind::Grid:
          save(step, sink.activeScreen());
          break;
      }
      ++next;
      stepStarted = false;
    }
  }

  // Lets program time pass to target, carrying out each step at its own time. When the script
  // is over, time passes with nothing more to do (the run stops at the next poll).
  void advanceTo(HostSink& sink, std::uint64_t target) {
    while (now < target) {
      if (scriptOver()) {
        now = target;
        return;
      }
      if (!stepStarted) {
        stepStarted = true;
        stepStart = now;
      }
      // The clock moves to the time the step in progress waits for (the end of a wait, the
      // limit of an until: the screen cannot change before the program runs again), or to the
      // target when the step is due now; then the steps due there are carried out.
      const std::uint64_t due = stepStart + steps[next].duration;
      now = due > now ? std::min(target, due) : target;
      runDueSteps(sink);
    }
  }
};

HeadlessHost::HeadlessHost(HeadlessOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->steps = ParseKeyScript(impl_->options.keyScript);
  // What a run killed while it wrote left in the folders this one writes to goes first.
  if (!impl_->options.shotsDir.empty()) RemoveStaleTemporariesIn(impl_->options.shotsDir);
  if (!impl_->options.wavPath.empty()) {
    RemoveStaleTemporariesIn(impl_->options.wavPath.parent_path());
    impl_->wav.emplace(impl_->options.wavPath, kSampleRateHz);
  }
}

HeadlessHost::~HeadlessHost() {
  try {
    finish();
  } catch (...) {
  }
}

void HeadlessHost::poll(HostSink& sink) {
  // The script ended before this poll: whatever it pressed last has been read by now.
  if (impl_->scriptOver() && impl_->pressed.empty())
    throw ProgramEnd{ProgramEnd::Kind::HostStopped, "script end"};
  if (!impl_->pressed.empty()) {
    // Keys pressed by the test come first; the script goes on if there is more of it.
    for (KeyPress key : impl_->pressed) sink.keyPressed(key);
    impl_->pressed.clear();
    if (impl_->scriptOver()) {
      impl_->now += kTimeUnitsPerPoll;
      return;
    }
  }
  impl_->advanceTo(sink, impl_->now + kTimeUnitsPerPoll);
}

std::uint64_t HeadlessHost::audioClock() const {
  return impl_->now / kTimeUnitsPerSample;
}

void HeadlessHost::writeAudio(std::uint64_t startSample, const std::int16_t* samples,
                              std::size_t count) {
  if (impl_->options.keepAudio) {
    const auto start = static_cast<std::size_t>(startSample);
    if (audio_.size() < start + count) audio_.resize(start + count, 0);
    std::copy(samples, samples + count, audio_.begin() + static_cast<std::ptrdiff_t>(start));
  }
  if (impl_->wav) {
    // A gap between two writes (the queue ran dry) is silence.
    impl_->wav->appendSilence(startSample - impl_->wav->samples());
    impl_->wav->append(samples, count);
  }
}

void HeadlessHost::waitAudio(HostSink& sink, std::uint64_t endSample) {
  const std::uint64_t target = endSample * kTimeUnitsPerSample;
  if (target <= impl_->now) return;
  impl_->runDueSteps(sink);  // the clock stands here while the program starts to wait
  impl_->advanceTo(sink, target);
}

double HeadlessHost::programSeconds() const {
  return static_cast<double>(impl_->now) / static_cast<double>(kTimeUnitsPerSecond);
}

void HeadlessHost::pressKey(KeyPress key) {
  impl_->pressed.push_back(key);
}

void HeadlessHost::finish() {
  if (impl_->finished) return;
  impl_->finished = true;
  if (impl_->wav) impl_->wav->close();
}

}  // namespace qm
