// The game played with a game pad alone: a virtual pad attached through SDL, the SDL host on the
// dummy video driver, the front end and then the map module run in this process. The pad's
// buttons are pressed as a player would press them, looking at the screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/run.h"
#include "module/map_module.h"
#include "platform/error.h"
#include "platform/host/sdl_host.h"
#include "support/game_run.h"

namespace qm::pad_play_test {
namespace {

// A player at the pad: each step presses a button once its text is on the screen (or at once),
// as often as it says, a press held for a few frames and a pause after it; the last step may
// press on until the program ends. Looks at the screen between the host's polls.
class PadPlayer final : public Host {
 public:
  struct Step {
    std::string waitFor;  // text on the screen before the first press ("" for none)
    SDL_GameControllerButton button;
    int times = 1;  // presses; 0: press on, every pauseMs, until the program ends
    int pauseMs = 150;
  };

  PadPlayer(SdlHost& host, SDL_Joystick* pad, std::vector<Step> steps)
      : host_(host), pad_(pad), steps_(std::move(steps)), nextActionMs_(SDL_GetTicks64() + 300) {
    // The player starts with no button held.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) SDL_JoystickSetVirtualButton(pad_, b, 0);
  }

  void poll(HostSink& sink) override {
    act(sink);
    host_.poll(sink);
  }
  std::uint64_t audioClock() const override { return host_.audioClock(); }
  void writeAudio(std::uint64_t start, const std::int16_t* samples, std::size_t count) override {
    host_.writeAudio(start, samples, count);
  }
  void waitAudio(HostSink& sink, std::uint64_t endSample) override {
    act(sink);
    host_.waitAudio(sink, endSample);
  }

 private:
  void act(HostSink& sink) {
    const std::uint64_t now = SDL_GetTicks64();
    if (now < nextActionMs_) return;
    if (held_ >= 0) {  // let go of the button pressed last
      SDL_JoystickSetVirtualButton(pad_, held_, 0);
      held_ = -1;
      nextActionMs_ = now + static_cast<std::uint64_t>(steps_[heldStep_].pauseMs);
      return;
    }
    if (next_ >= steps_.size())
      throw ProgramEnd{ProgramEnd::Kind::HostStopped, "the player put the pad down"};
    Step& step = steps_[next_];
    if (!step.waitFor.empty() &&
        sink.activeScreen().gridUtf8().find(step.waitFor) == std::string::npos)
      return;
    step.waitFor.clear();
    SDL_JoystickSetVirtualButton(pad_, step.button, 1);
    held_ = step.button;
    heldStep_ = next_;
    nextActionMs_ = now + 60;  // held for a few frames, as a thumb does
    if (step.times > 0 && --step.times == 0) ++next_;
  }

  SdlHost& host_;
  SDL_Joystick* pad_;
  std::vector<Step> steps_;
  std::size_t next_ = 0, heldStep_ = 0;
  int held_ = -1;
  std::uint64_t nextActionMs_ = 0;
};

TEST(PadPlay, ChoosesTheLanguageStartsANewGameWalksAndSaves) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The dummy video driver's window never has the focus, and SDL hands a pad's input only to a
  // program whose window has it.
  ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  test::GameFolder folder;
  // The programs each checks it can start before it hands control on.
  for (const char* program : {"MAP-M.PBC", "quillmarch"}) {
    folder.write(program, "#!/bin/sh\n");
    std::filesystem::permissions(folder.path() / program, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  SdlOptions options;
  options.mute = true;
  SdlHost host(options);
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index)) << "SDL gives the virtual pad no mapping";

  RunOptions run;
  run.gameDir = folder.path();
  run.seed = 1;
  // LB chooses English; A passes the title, opens the first (empty) file and turns the
  // introduction's pages until the front end hands control to the map module.
  PadPlayer front(
      host, pad,
      {{"1 = English", SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {"", SDL_CONTROLLER_BUTTON_A, 0, 400}});
  const RunResult handOff = RunProgram(front, run);
  ASSERT_EQ(handOff.kind, ProgramEnd::Kind::HandOff) << handOff.detail;
  EXPECT_EQ(handOff.detail, "MAP-M.PBC");

  // In Roud the D-pad walks the hero out of the tower (A reads the arrival to its end, and
  // presses on past it) and along to the save point, which saves the game into the first file.
  PadPlayer module(host, pad,
                   {{"FILE 1", SDL_CONTROLLER_BUTTON_DPAD_UP, 3},
                    {"", SDL_CONTROLLER_BUTTON_A, 12, 400},
                    {"", SDL_CONTROLLER_BUTTON_DPAD_UP, 3},
                    {"", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 5},
                    {"", SDL_CONTROLLER_BUTTON_A}});
  const RunResult walk = RunMapModule(module, run, 'M');
  EXPECT_FALSE(walk.platformError) << walk.detail;
  const std::string saveFile = folder.read("KELD-SAV.DAT");
  EXPECT_NE(saveFile.substr(0, saveFile.find('\r')), "E")
      << "the first file is still empty; the module ended: " << walk.detail;
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
}

}  // namespace
}  // namespace qm::pad_play_test
