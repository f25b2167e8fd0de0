// The title sequence: its pauses, the logo's pixels, the presentation screen and the ways a key
// cuts it short. A host wrapped around the headless one watches every keyboard poll.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/run.h"
#include "menus/title.h"
#include "platform/music.h"
#include "support/game_run.h"

namespace qm::title_test {
namespace {

constexpr double kRest64AtTempo255 = 240.0 / 255 / 64 * kSampleRateHz;
constexpr double kRest64AtTempo120 = 1500;

// The headless host, with a look at the program at the start of every poll.
class WatchingHost final : public Host {
 public:
  explicit WatchingHost(const std::string& keys) : inner({keys, {}, {}}) {}
  void poll(HostSink& sink) override {
    if (onPoll) onPoll();
    inner.poll(sink);
  }
  std::uint64_t audioClock() const override { return inner.audioClock(); }
  void writeAudio(std::uint64_t start, const std::int16_t* samples, std::size_t count) override {
    inner.writeAudio(start, samples, count);
  }
  void waitAudio(HostSink& sink, std::uint64_t end) override { inner.waitAudio(sink, end); }

  HeadlessHost inner;
  std::function<void()> onPoll;
};

// What is seen at one poll.
struct PollView {
  double seconds;            // program time
  bool dividingLineStarted;  // (104, 103) white
  bool firstHalfStarted;     // the first top-left line, (104, 51), drawn
  bool secondHalfStarted;    // the first second-half line's end (105, 102) drawn
  bool presentation;         // the presentation screen is up
};

struct TitleRun {
  RunResult result;
  std::vector<PollView> polls;
  std::vector<SoundEvent> sounds;
  std::optional<Screen> logo;  // the screen at the first poll after the jingle
  Screen last;
  MusicState music;
  double seconds = 0;

  int Count(double length, bool sounding = false) const {
    int n = 0;
    for (const SoundEvent& e : sounds)
      if (std::abs(e.lengthSamples - length) < 1e-6 && (e.frequencyHz > 0) == sounding) ++n;
    return n;
  }
  int Sounding() const {
    int n = 0;
    for (const SoundEvent& e : sounds) n += e.frequencyHz > 0;
    return n;
  }
};

bool ShowsPresentation(const Screen& s) {
  return s.showsText("TAVO soft");
}

TitleRun RunTitle(const std::string& keys, int language = 1, bool keyWaitingAtStart = false) {
  test::GameFolder folder;
  WatchingHost host(keys);
  Program p(host, folder.path(), 1u);
  p.language = language;
  p.music.recording = true;
  if (keyWaitingAtStart) p.keyboard.press(KeyPress::Char('x'));
  TitleRun run;
  host.onPoll = [&] {
    const Screen& s = p.display.screen;
    run.polls.push_back({host.inner.programSeconds(), s.pixel(104, 103) == 15,
                         s.pixel(104, 51) == 12, s.pixel(105, 102) == 12, ShowsPresentation(s)});
    if (!run.logo && p.music.recorded.size() > 320 && !ShowsPresentation(s)) run.logo = s;
  };
  run.result = RunOperation(p, TitleSequence);
  host.onPoll = nullptr;
  run.sounds = p.music.recorded;
  run.last = p.display.screen;
  run.music = p.music.state;
  run.seconds = host.inner.programSeconds();
  return run;
}

const TitleRun& UninterruptedRun(int language) {
  static TitleRun english = RunTitle("wait 3600", 1);
  static TitleRun spanish = RunTitle("wait 3600", 2);
  return language == 1 ? english : spanish;
}

TEST(TitleSequence, TheFirstScreenPauses320TimesAtTempo255InItsFourParts) {
  const TitleRun& run = UninterruptedRun(1);
  ASSERT_EQ(run.result.kind, ProgramEnd::Kind::Finished) << run.result.detail;
  // The first 320 sounds are 64th rests at tempo 255, then comes the jingle.
  ASSERT_GE(run.sounds.size(), 322u);
  for (std::size_t i = 0; i < 320; ++i) {
    EXPECT_EQ(run.sounds[i].frequencyHz, 0) << i;
    EXPECT_NEAR(run.sounds[i].lengthSamples, kRest64AtTempo255, 1e-6) << i;
  }
  EXPECT_GT(run.sounds[320].frequencyHz, 0);
  // In program time the jingle starts after the 320 rests (about 4.7 s): the drawing and the
  // polls between the rests take no time of their own.
  EXPECT_NEAR(run.sounds[320].startSample, 320 * kRest64AtTempo255, 1.0);

  // Each part takes the time of its rests: the frame 214 (one after every second pixel), the
  // dividing lines 54, each half of the quadrants 26. A part is first seen at the poll after its
  // first step, which comes after that step's rest when the step has one.
  const double rest = kRest64AtTempo255 / kSampleRateHz;
  const double poll = 0.0001;
  auto firstSeen = [&run](bool PollView::*seen) {
    for (const PollView& view : run.polls)
      if (view.*seen) return view.seconds;
    return -1.0;
  };
  EXPECT_NEAR(firstSeen(&PollView::dividingLineStarted), (214 + 1) * rest, poll);
  EXPECT_NEAR(firstSeen(&PollView::firstHalfStarted), (214 + 54) * rest, 2 * poll);
  EXPECT_NEAR(firstSeen(&PollView::secondHalfStarted), (214 + 54 + 26 + 1) * rest, poll);
  // After the jingle (a 16th and a dotted quarter at tempo 120, and the closing rest) come the
  // flush and the two waits of 100 rests at tempo 120: the sequence ends at about 11.86 s.
  const double jingle = (6000 + 36000 + kRest64AtTempo120) / kSampleRateHz;
  const double waits = 200 * kRest64AtTempo120 / kSampleRateHz;
  EXPECT_NEAR(run.seconds, 320 * rest + jingle + waits, 0.001);
  EXPECT_EQ(run.Count(kRest64AtTempo120), 201);  // with the jingle's closing rest
  EXPECT_EQ(run.sounds.size(), 523u);
  EXPECT_EQ(run.music.tempo, 120);
}

TEST(TitleSequence, TheLogoHasItsQuadrantsLettersCountersFrameAndShadow) {
  const TitleRun& run = UninterruptedRun(1);
  ASSERT_TRUE(run.logo);
  const Screen& s = *run.logo;
  struct Quadrant {
    const char* name;
    int x0, y0;  // top-left pixel; each is 52 pixels square
    int colour;
    int lx0, ly0, lx1, ly1;  // the letter's box
  };
  const Quadrant quadrants[] = {
      {"top left, T", 104, 51, 12, 114, 61, 140, 96},
      {"top right, A", 157, 51, 2, 170, 61, 196, 96},
      {"bottom left, V", 104, 104, 14, 114, 111, 140, 146},
      {"bottom right, O", 157, 104, 9, 170, 112, 196, 147},
  };
  for (const Quadrant& q : quadrants) {
    int wrong = 0;
    for (int y = q.y0; y < q.y0 + 52; ++y)
      for (int x = q.x0; x < q.x0 + 52; ++x) {
        const bool nearLetter =
            x >= q.lx0 - 1 && x <= q.lx1 + 1 && y >= q.ly0 - 1 && y <= q.ly1 + 1;
        if (!nearLetter && s.pixel(x, y) != q.colour) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << q.name << ": pixels not of the quadrant's colour";
    EXPECT_EQ(s.pixel(q.lx0, q.ly0), 0) << q.name << ": the outline starts in colour 0";
  }
  struct Point {
    const char* what;
    int x, y;
    int colour;
  };
  const Point points[] = {
      {"T bar, left", 116, 64, 15},
      {"T bar, right", 138, 64, 15},
      {"T stem", 127, 90, 15},
      {"beside T's stem", 118, 85, 12},
      {"A head", 183, 64, 15},
      {"A left side", 173, 75, 15},
      {"A right side", 193, 75, 15},
      {"A cross bar", 183, 82, 15},
      {"A left leg", 173, 94, 15},
      {"A right leg", 193, 94, 15},
      {"A counter", 183, 74, 2},
      {"between A's legs", 183, 93, 2},
      {"V left arm", 117, 113, 15},
      {"V right arm", 137, 113, 15},
      {"V foot", 127, 143, 15},
      {"V notch", 127, 115, 14},
      {"O top", 183, 115, 15},
      {"O bottom", 183, 144, 15},
      {"O left", 173, 130, 15},
      {"O right", 193, 130, 15},
      {"O counter", 183, 130, 9},
      {"O counter corner", 180, 122, 9},
      {"frame top", 150, 50, 15},
      {"frame right", 209, 120, 15},
      {"frame bottom", 120, 156, 15},
      {"frame left", 103, 80, 15},
      {"vertical divider", 156, 130, 15},
      {"horizontal divider", 190, 103, 15},
      {"shadow below", 150, 160, 1},
      {"shadow right", 214, 100, 1},
      {"left of the shadow", 108, 160, 0},
      {"above the shadow", 214, 54, 0},
  };
  for (const Point& pt : points)
    EXPECT_EQ(s.pixel(pt.x, pt.y), pt.colour) << pt.what << " at (" << pt.x << ", " << pt.y << ")";
  // The letters are filled white, 27 by 36 pixels each.
  for (const Quadrant& q : quadrants) {
    int white = 0;
    for (int y = q.ly0; y <= q.ly1; ++y)
      for (int x = q.lx0; x <= q.lx1; ++x) white += s.pixel(x, y) == 15;
    EXPECT_GT(white, 27 * 36 / 3) << q.name;
  }
  // The banner.
  EXPECT_EQ(s.rowText(23).substr(12, 21), "Kelvane Entertainment");
  EXPECT_EQ(s.cell(23, 13).fg, 12);
  EXPECT_EQ(s.rowText(22).substr(8, 13), "Dramwell Inc.");
  EXPECT_EQ(s.cell(22, 9).fg, 15);
}

TEST(TitleSequence, ThePresentationScreenHoldsItsLineAndTheFigureInItsBox) {
  for (int language : {1, 2}) {
    const TitleRun& run = UninterruptedRun(language);
    const Screen& s = run.last;
    ASSERT_EQ(s.mode(), ScreenMode::Low);
    const std::string line =
        language == 1 ? "  TAVO soft proudly presents:" : "TAVO soft con orgullo presenta:";
    EXPECT_EQ(s.rowText(14).substr(4, line.size()), line) << language;
    EXPECT_EQ(s.cell(14, 8).fg, 9) << language;
    int figure = 0, outside = 0;
    for (int y = 0; y < s.height(); ++y) {
      if (y >= 13 * 8 && y < 14 * 8) continue;  // the text row
      for (int x = 0; x < s.width(); ++x) {
        if (s.pixel(x, y) == 0) continue;
        if (x >= 152 && x <= 169 && y >= 84 && y <= 101)
          ++figure;
        else
          ++outside;
      }
    }
    EXPECT_EQ(outside, 0) << language;
    EXPECT_GT(figure, 100) << language;
    EXPECT_EQ(s.pixel(158, 84), 8) << "the outline starts in dark grey";
  }
  // Only the line differs between the languages; the logo is the same too.
  Screen english = UninterruptedRun(1).last, spanish = UninterruptedRun(2).last;
  for (int y = 0; y < english.height(); ++y) {
    if (y >= 13 * 8 && y < 14 * 8) continue;
    for (int x = 0; x < english.width(); ++x) {
      ASSERT_EQ(english.pixel(x, y), spanish.pixel(x, y)) << x << ", " << y;
    }
  }
  ASSERT_TRUE(UninterruptedRun(2).logo);
  EXPECT_EQ(UninterruptedRun(1).logo->pixels(), UninterruptedRun(2).logo->pixels());
}

TEST(TitleSequence, AKeyCutsTheFirstScreenShortAndAnotherEndsTheSecond) {
  // Without keys: the first screen's rests end at 4.71 s, the jingle at 5.61 s, the wait after
  // it at 8.74 s and the second screen's at 11.86 s.
  struct Case {
    const char* name;
    std::string keys;
    bool keyWaitingAtStart;
    int minRests255, maxRests255;  // rests at tempo 255
    bool jingle;
    int minRests120, maxRests120;  // rests at tempo 120 (the jingle's closing rest among them)
  };
  const Case cases[] = {
      {"no key", "wait 3600", false, 320, 320, true, 201, 201},
      {"a key waiting at the start is discarded", "wait 3600", true, 320, 320, true, 201, 201},
      {"during the frame", "wait 1\nkey x\nwait 3600", false, 1, 213, false, 100, 100},
      {"during the dividing lines", "wait 3.6\nkey x\nwait 3600", false, 214, 267, false, 100, 100},
      {"during the first halves", "wait 4.1\nkey x\nwait 3600", false, 268, 293, false, 100, 100},
      {"during the second halves", "wait 4.5\nkey x\nwait 3600", false, 294, 319, false, 100, 100},
      {"during the jingle: discarded", "wait 5\nkey x\nkey y\nwait 3600", false, 320, 320, true,
       201, 201},
      {"during the wait after the jingle", "wait 7\nkey x\nwait 3600", false, 320, 320, true, 102,
       200},
      {"on the second screen", "wait 10\nkey x\nwait 3600", false, 320, 320, true, 102, 200},
  };
  for (const Case& c : cases) {
    const TitleRun run = RunTitle(c.keys, 1, c.keyWaitingAtStart);
    ASSERT_EQ(run.result.kind, ProgramEnd::Kind::Finished) << c.name << ": " << run.result.detail;
    const int rests255 = run.Count(kRest64AtTempo255);
    const int rests120 = run.Count(kRest64AtTempo120);
    EXPECT_GE(rests255, c.minRests255) << c.name;
    EXPECT_LE(rests255, c.maxRests255) << c.name;
    EXPECT_EQ(run.Sounding() == 2, c.jingle) << c.name;
    EXPECT_GE(rests120, c.minRests120) << c.name;
    EXPECT_LE(rests120, c.maxRests120) << c.name;
    EXPECT_EQ(run.sounds.size(), static_cast<std::size_t>(rests255 + rests120 + run.Sounding()))
        << c.name << ": a sound of another length";
    EXPECT_TRUE(ShowsPresentation(run.last)) << c.name;
    EXPECT_EQ(run.music.tempo, 120) << c.name;
  }
}

TEST(TitleSequence, AKeyOnTheSecondScreenEndsTheSequenceAtOnce) {
  const TitleRun run = RunTitle("wait 10\nkey x\nwait 3600");
  ASSERT_EQ(run.result.kind, ProgramEnd::Kind::Finished) << run.result.detail;
  EXPECT_NEAR(run.seconds, 10.0, 0.04);  // within one rest of the key
  const TitleRun skipped = RunTitle("wait 1\nkey x\nwait 3600");
  // The skip goes straight to the second screen, which then waits its 100 rests.
  EXPECT_NEAR(skipped.seconds, 1.0 + 100 * 0.03125, 0.04);
}

}  // namespace
}  // namespace qm::title_test
