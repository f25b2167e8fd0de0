// Speed of the display: a full-screen flood fill, a picture of macro strings, and turning a
// 640x480 frame into host pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host/headless_host.h"
#include "platform/host/sdl_layout.h"
#include "platform/machine.h"

namespace {

void BM_FloodFillWholeHighScreen(benchmark::State& state) {
  qm::HeadlessHost host({"", {}, {}});
  qm::Machine m(host, ".", 1u);
  qm::SetHiResMode(m);
  int paint = 1;
  for (auto _ : state) {
    qm::FloodFill(m, 320, 240, paint, 15);
    paint = paint % 14 + 1;
    benchmark::DoNotOptimize(m.display.screen.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FloodFillWholeHighScreen)->Unit(benchmark::kMicrosecond);

// Forty lines of the kind the picture files hold: a positioned start, strokes at a scale and an
// angle, and a fill of the closed shape.
std::vector<std::string> Picture() {
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) {
    const int x = 20 + (i % 8) * 36;
    const int y = 20 + (i / 8) * 36;
    lines.push_back("BM" + std::to_string(x) + "," + std::to_string(y) + " C" +
                    std::to_string(1 + i % 14) + " S6 TA" + std::to_string(i * 9 % 360) +
                    " R12 D12 L12 U12 E4 F4 G4 H4 M+5,-3 NU6 BF3 P" + std::to_string(1 + i % 14) +
                    "," + std::to_string(1 + i % 14) + " TA0 S4");
  }
  return lines;
}

void BM_DrawFortyLinePicture(benchmark::State& state) {
  qm::HeadlessHost host({"", {}, {}});
  qm::Machine m(host, ".", 1u);
  qm::SetGraphicsMode(m);
  const std::vector<std::string> picture = Picture();
  for (auto _ : state) {
    qm::ClearScreen(m);
    for (const std::string& line : picture) qm::DrawMacro(m, line);
    benchmark::DoNotOptimize(m.display.screen.pixels().data());
  }
}
BENCHMARK(BM_DrawFortyLinePicture)->Unit(benchmark::kMicrosecond);

// Hostile strings of 64 KB on the high screen: the longest moves at the largest scale, lines
// across the whole screen, whole-screen fills, and fills of a serpentine one pixel wide through
// every other column (153,600 spans a fill), the costliest string we know.
std::string Repeated(std::string head, const std::string& unit, std::size_t bytes) {
  while (head.size() + unit.size() <= bytes) head += unit;
  return head;
}

void BM_HostileMacro(benchmark::State& state) {
  const std::size_t bytes = 64 * 1024;
  std::string serpentine = "C15";
  for (int x = 0; x < 640; x += 2)
    serpentine += "BM" + std::to_string(x) + (x % 4 == 0 ? ",1D478" : ",0D478");
  const std::string macros[] = {
      Repeated("S255", "R32767", bytes), Repeated("BM320,240S255", "R9L9E9G9", bytes),
      Repeated("", "P1,15P2,15", bytes), Repeated(serpentine + "BM1,1", "P1,15P2,15", bytes)};
  const std::string& macro = macros[state.range(0)];
  qm::HeadlessHost host({"", {}, {}});
  qm::Machine m(host, ".", 1u);
  qm::SetHiResMode(m);
  for (auto _ : state) {
    qm::DrawMacro(m, macro);
    benchmark::DoNotOptimize(m.display.screen.pixels().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(macro.size()));
}
BENCHMARK(BM_HostileMacro)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_RenderArgbHighFrame(benchmark::State& state) {
  qm::Screen screen(qm::ScreenMode::High);
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      screen.setPixel(x, y, static_cast<std::uint8_t>((x / 8 + y / 16) % 16));
  std::vector<std::uint32_t> out(static_cast<std::size_t>(screen.width() * screen.height()));
  for (auto _ : state) {
    qm::RenderArgb(screen, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_RenderArgbHighFrame)->Unit(benchmark::kMicrosecond);

// A whole frame scaled into a 1280x960 window, as a program's first picture is: the text screen
// of the language prompt (720x400, mostly black), the high screen (640x480) and the low one
// (320x200) full of the game's colours.
void BM_ScaleWholeFrame(benchmark::State& state) {
  const int sizes[][2] = {{720, 400}, {640, 480}, {320, 200}};
  const int w = sizes[state.range(0)][0], h = sizes[state.range(0)][1];
  std::vector<std::uint32_t> source(static_cast<std::size_t>(w * h), 0xFF000000u);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (state.range(0) != 0 || (y / 16 == 3 && x < 400 && (x * 7 + y * 3) % 5 < 2))
        source[static_cast<std::size_t>(y * w + x)] =
            0xFF000000u | static_cast<std::uint32_t>((x / 3 + y * 7 / 5) % 16) * 0x0A0B0Cu;
  const qm::ViewRect view = qm::LetterboxRect(1280, 960);
  qm::ViewScaler scaler;
  scaler.configure(w, h, view, qm::ScaleMode::Sharp);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(1280 * 960));
  for (auto _ : state) {
    scaler.render(source.data(), {0, 0, w, h}, out.data(), 1280);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1280 * 960);
}
BENCHMARK(BM_ScaleWholeFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
