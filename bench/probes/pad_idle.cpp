// The processor time of the front end waiting at its language prompt in a window with a game pad
// attached (a virtual one, through SDL): the share of one core over SECONDS, from the process's
// own user and system time. Run it in a game folder, on a display:
//   pad_idle_probe [SECONDS [without]]   (20 s by default, after 3 s not counted; "without":
//                                        no pad, to compare)
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher/run.h"
#include "platform/error.h"
#include "platform/host/sdl_host.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The SDL host, stopped after the measurement.
class Timed final : public qm::Host {
 public:
  Timed(qm::SdlHost& host, double seconds) : host_(host), seconds_(seconds) {}
  void poll(qm::HostSink& sink) override {
    check();
    host_.poll(sink);
  }
  std::uint64_t audioClock() const override { return host_.audioClock(); }
  void writeAudio(std::uint64_t start, const std::int16_t* samples, std::size_t count) override {
    host_.writeAudio(start, samples, count);
  }
  void waitAudio(qm::HostSink& sink, std::uint64_t end) override {
    check();
    host_.waitAudio(sink, end);
  }
  double share = -1;

 private:
  void check() {
    const double now = static_cast<double>(SDL_GetTicks64()) / 1000;
    if (startCpu_ < 0 && now >= 3) {
      startCpu_ = CpuSeconds();
      startWall_ = now;
    }
    if (startCpu_ >= 0 && now - startWall_ >= seconds_) {
      share = (CpuSeconds() - startCpu_) / (now - startWall_);
      throw qm::ProgramEnd{qm::ProgramEnd::Kind::HostStopped, "measured"};
    }
  }
  qm::SdlHost& host_;
  double seconds_;
  double startCpu_ = -1, startWall_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
  qm::SdlHost host({});
  if (argc > 2 && std::string(argv[2]) == "without") {  // the same wait with no pad, to compare
    Timed timed(host, seconds);
    qm::RunProgram(timed, {});
    std::printf("at the language prompt without a pad: %.2f %% of a core over %.0f s\n",
                100 * timed.share, seconds);
    return 0;
  }
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) {
    std::fprintf(stderr, "pad_idle_probe: no virtual pad: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  Timed timed(host, seconds);
  qm::RunProgram(timed, {});
  SDL_JoystickClose(pad);
  std::printf("at the language prompt with a pad attached: %.2f %% of a core over %.0f s\n",
              100 * timed.share, seconds);
  return timed.share >= 0 ? 0 : 1;
}
