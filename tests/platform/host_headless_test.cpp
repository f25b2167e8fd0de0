/*
 * Runs HeadlessHost inside the test process on short key scripts and checks when keys arrive, how
 * the clocks move, what is saved and how the run ends. A test builds options from a script string,
 * then moves program time on with poll or waitAudio. During those calls the host hands keys to a
 * RecordingSink and looks at the sink's screen for until, shot and grid. A run that ends does so
 * by throwing ProgramEnd, which PollToEnd or a local catch turns into a value to compare.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/capture/wav.h"
#include "platform/error.h"
#include "platform/host/headless_host.h"

namespace qm::host_headless_test {
namespace {
namespace fs = std::filesystem;

// Stands in for the machine: records each key with the program time it arrived at.
struct RecordingSink : HostSink {
  // Keeps a reference to the host, so the host must be declared first and outlive the sink.
  explicit RecordingSink(const HeadlessHost& h) : host(h) {}
  virtual ~RecordingSink() = default;
  void keyPressed(KeyPress key) override { keys.push_back({key, host.programSeconds()}); }
  const Screen& activeScreen() const override { return screen; }
  // Columns count from 1. The cast keeps bytes above 127 positive: \xA3 goes in as 163, not -93.
  void print(int row, std::string_view cp437) {
    for (std::size_t i = 0; i < cp437.size(); ++i)
      screen.putChar(row, static_cast<int>(i) + 1, static_cast<std::uint8_t>(cp437[i]), 7, 0);
  }
  struct Arrival {
    KeyPress key;
    double seconds;
    // Seconds compare exactly, which suits times such as 0.5 and 0.75 that a double holds without
    // rounding.
    bool operator==(const Arrival&) const = default;
  };
  const HeadlessHost& host;
  Screen screen{ScreenMode::Text};
  std::vector<Arrival> keys;
};

HeadlessOptions Options(std::string script, fs::path shots = {}, fs::path wav = {}) {
  HeadlessOptions o;
  o.keyScript = std::move(script);
  o.shotsDir = std::move(shots);
  o.wavPath = std::move(wav);
  o.keepAudio = true;
  return o;
}

// A file that cannot be opened gives an empty string, so a missing output shows as a failed
// comparison in the caller.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TempDir {
  TempDir() {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps
    // folders within one process apart.
    path = fs::temp_directory_path() /
           ("quillmarch-host-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A folder left by an earlier process with the same id would otherwise bring old files into
    // the test.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    // With an error code a failed removal is ignored; the throwing form would end the process if
    // it threw from a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Polls until the host ends the run; returns how.
ProgramEnd PollToEnd(HeadlessHost& host, HostSink& sink) {
  try {
    // The bound keeps a host that never ends from hanging the test: 100 million polls are 10,000 s
    // of program time.
    for (long i = 0; i < 100'000'000; ++i) host.poll(sink);
  } catch (const ProgramEnd& end) {
    return end;
  }
  ADD_FAILURE() << "the run did not end";
  return {};
}

TEST(HeadlessHost, EachPollIsATenthOfAMillisecondAndWaitsJumpToTheirEnd) {
  HeadlessHost host(Options("wait 10"));
  RecordingSink sink(host);
  for (int i = 0; i < 10000; ++i) host.poll(sink);
  // A poll is 4.8 samples, so 10,000 of them make 48,000. One more makes 48,004.8, read as 48,004.
  EXPECT_EQ(host.programSeconds(), 1.0);
  EXPECT_EQ(host.audioClock(), 48000u);
  host.poll(sink);  // 48 units: the audio clock counts whole samples only
  EXPECT_EQ(host.audioClock(), 48004u);
  // The target is an absolute position in the stream, not a length: from 48,004 this waits until
  // 96,000, which is 2 s.
  host.waitAudio(sink, 96000);
  EXPECT_EQ(host.audioClock(), 96000u);
  EXPECT_EQ(host.programSeconds(), 2.0);
  host.waitAudio(sink, 50000);  // already past: nothing passes
  EXPECT_EQ(host.programSeconds(), 2.0);
  host.waitAudio(sink, 96000 + 7);
  EXPECT_EQ(host.audioClock(), 96007u);
}

TEST(HeadlessHost, KeysScheduledDuringAWaitArriveInOrderAtTheirTimes) {
  HeadlessHost host(Options("wait 0.5\nkey a\nwait 0.25\ntype bc\nkey Up\nwait 1\n"));
  RecordingSink sink(host);
  host.waitAudio(sink, 60000);  // 1.25 s
  using A = RecordingSink::Arrival;
  // Only the waits move the script on: a is due at 0.5, and b, c and Up share 0.5 + 0.25 = 0.75.
  const std::vector<A> expected = {{KeyPress::Char('a'), 0.5},
                                   {KeyPress::Char('b'), 0.75},
                                   {KeyPress::Char('c'), 0.75},
                                   {KeyPress::Extended('H'), 0.75}};
  EXPECT_EQ(sink.keys, expected);
  EXPECT_EQ(host.programSeconds(), 1.25);
  // The script ends at 1.75 s, in the middle of the next sound: the sound plays out, and the
  // run stops at the poll after it.
  host.waitAudio(sink, 480000);
  EXPECT_EQ(host.programSeconds(), 10);
  try {
    host.poll(sink);
    ADD_FAILURE() << "the poll after the script went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.kind, ProgramEnd::Kind::HostStopped);
    EXPECT_EQ(end.detail, "script end");
  }
}

TEST(HeadlessHost, TheRunStopsAtTheFirstPollAfterTheScript) {
  HeadlessHost host(Options("key x\n"));
  RecordingSink sink(host);
  host.poll(sink);  // the last key arrives and the program may still read it
  ASSERT_EQ(sink.keys.size(), 1u);
  const ProgramEnd end = PollToEnd(host, sink);
  EXPECT_EQ(end.kind, ProgramEnd::Kind::HostStopped);
  EXPECT_EQ(end.detail, "script end");

  HeadlessHost empty(Options(""));
  // The sink still reads the first host's clock, which does no harm here because an empty script
  // sends no keys.
  EXPECT_EQ(PollToEnd(empty, sink).detail, "script end");
  EXPECT_EQ(empty.programSeconds(), 0.0);
}

TEST(HeadlessHost, PressedKeysArriveAtTheNextPoll) {
  HeadlessHost host(Options(""));
  RecordingSink sink(host);
  host.pressKey(KeyPress::Char(13));
  host.pressKey(KeyPress::Extended('P'));
  EXPECT_TRUE(sink.keys.empty());
  // The script is already over, yet this poll must deliver the waiting keys and return; the end
  // comes at a later poll.
  host.poll(sink);
  ASSERT_EQ(sink.keys.size(), 2u);
  EXPECT_EQ(sink.keys[0].key, KeyPress::Char(13));
  EXPECT_EQ(sink.keys[1].key, KeyPress::Extended('P'));
  EXPECT_EQ(PollToEnd(host, sink).detail, "script end");
}

TEST(HeadlessHost, UntilGoesOnOnceTheScreenShowsTheText) {
  HeadlessHost host(Options("until \"Menú\"\nkey Enter\nwait 1\n"));
  RecordingSink sink(host);
  for (int i = 0; i < 5000; ++i) host.poll(sink);
  EXPECT_TRUE(sink.keys.empty());
  sink.print(3, "  Men\xA3 principal");
  host.poll(sink);
  ASSERT_EQ(sink.keys.size(), 1u);
  // The text appears after 5,000 polls, at 0.5 s, and the next poll sees it one tenth of a
  // millisecond later.
  EXPECT_DOUBLE_EQ(sink.keys[0].seconds, 0.5001);
}

TEST(HeadlessHost, UntilSeesTheScreenAsTheProgramStartsToWait) {
  HeadlessHost host(Options("until \"Ready\"\nkey a\nwait 5\n"));
  RecordingSink sink(host);
  sink.print(1, "Ready");
  host.waitAudio(sink, 48000 * 3);  // a 3 s sound: "a" arrives at its start
  ASSERT_EQ(sink.keys.size(), 1u);
  EXPECT_EQ(sink.keys[0].seconds, 0.0);
}

TEST(HeadlessHost, UntilFailsAtItsLimit) {
  // The limit counts from where until begins, so a wait of 1 s and a limit of 2 s fail at 3 s.
  // Comment lines count in the line number, and without a limit it is 60 s.
  const struct {
    const char* script;
    bool waitForSound;
    double failsAt;
    const char* detail;
  } cases[] = {
      {"until \"Nowhere\" 0.5\n", false, 0.5, "until \"Nowhere\" not seen after 0.5 s (line 1)"},
      {"wait 1\n# then\nuntil \"Año\" 2\n", true, 3.0, "until \"Año\" not seen after 2 s (line 3)"},
      {"until \"x\"\n", true, 60.0, "until \"x\" not seen after 60 s (line 1)"},
  };
  for (const auto& c : cases) {
    HeadlessHost host(Options(c.script));
    RecordingSink sink(host);
    ProgramEnd end;
    if (c.waitForSound) {
      try {
        // The 100 s wait is longer than any limit in the table, so the failure has to come out of
        // the middle of the wait.
        host.waitAudio(sink, 48000 * 100);
      } catch (const ProgramEnd& e) {
        end = e;
      }
    } else {
      end = PollToEnd(host, sink);
    }
    EXPECT_EQ(end.kind, ProgramEnd::Kind::HostFailed) << c.script;
    EXPECT_EQ(end.detail, c.detail);
    EXPECT_EQ(host.programSeconds(), c.failsAt) << c.script;
  }
}

TEST(HeadlessHost, ShotAndGridSaveTheScreenAsItIs) {
  TempDir dir;
  HeadlessHost host(
      Options("wait 0.5\nshot first.png\ngrid first.txt\nwait 1\ngrid second.txt\n", dir.path));
  RecordingSink sink(host);
  sink.print(1, "Se\xA4or \x10");
  host.waitAudio(sink, 48000);  // the first shot falls inside this sound
  // A grid is UTF-8 with trailing blanks dropped and a newline for each of the 25 rows: one with
  // text and 24 empty.
  EXPECT_EQ(Slurp(dir.path / "first.txt"), "Señor ►\n" + std::string(24, '\n'));
  const std::string png = Slurp(dir.path / "first.png");
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  sink.print(2, "Later");
  // Goes from 1.0 s to 1.5 s, when the second grid is due. Another poll would throw, as the script
  // is then over.
  for (int i = 0; i < 5000; ++i) host.poll(sink);
  EXPECT_EQ(Slurp(dir.path / "second.txt"), "Señor ►\nLater\n" + std::string(23, '\n'));
}

TEST(HeadlessHost, AShotThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  std::ofstream(dir.path / "file") << "x";
  HeadlessHost host(Options("shot x.png\n", dir.path / "file"));  // the shots folder is a file
  RecordingSink sink(host);
  const ProgramEnd end = PollToEnd(host, sink);
  EXPECT_EQ(end.kind, ProgramEnd::Kind::HostFailed);
  EXPECT_NE(end.detail.find("(line 1)"), std::string::npos) << end.detail;
}

TEST(HeadlessHost, TheAudioStreamKeepsGapsAsSilence) {
  TempDir dir;
  const fs::path wav = dir.path / "out.wav";
  std::vector<std::int16_t> expected;
  {
    HeadlessHost host(Options("wait 1", {}, wav));
    const std::int16_t a[] = {100, -100, 200};
    const std::int16_t b[] = {7, 8};
    // The first argument is the stream position: 4 + 3 samples end at 7, 7 + 2 at 9, and positions
    // 9 to 19 become 11 zeros before the block at 20.
    host.writeAudio(4, a, 3);
    host.writeAudio(7, b, 2);   // straight after
    host.writeAudio(20, b, 2);  // after a gap
    expected = {0, 0, 0, 0, 100, -100, 200, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8};
    EXPECT_EQ(host.audio(), expected);
  }  // the destructor writes the WAV
  EXPECT_EQ(Slurp(wav), WavBytes(expected, 48000));
}

// The WAV file is opened before the run, so a path that cannot be written is said at once.
TEST(HeadlessHost, AWavThatCannotBeWrittenIsRefusedBeforeTheRun) {
  TempDir dir;
  EXPECT_THROW(HeadlessHost(Options("", {}, dir.path / "no" / "such" / "folder" / "x.wav")),
               std::runtime_error);
}

// Without a WAV and without keeping the audio, the host holds no samples, however long the run.
TEST(HeadlessHost, KeepsNoAudioUnlessAsked) {
  HeadlessOptions o = Options("wait 60");
  o.keepAudio = false;
  HeadlessHost host(o);
  const std::vector<std::int16_t> second(48000, 1000);
  // The blocks join without gaps, 2,880,000 samples in all, so an empty result cannot come from a
  // lack of input.
  for (std::uint64_t s = 0; s < 60; ++s) host.writeAudio(s * 48000, second.data(), second.size());
  EXPECT_TRUE(host.audio().empty());
}

TEST(HeadlessHost, RefusesABadScriptNamingTheLine) {
  try {
    // The constructor itself reads the whole script, so the bad third line is refused before any
    // poll.
    HeadlessHost host(Options("wait 1\nkey Enter\nkey Ctrl+C\n"));
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace qm::host_headless_test
