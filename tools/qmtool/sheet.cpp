// qmtool sheet: contact sheets of a DATA folder's art, to look at side by side and to review in a
// commit: the portrait library (every entry, numbered), the enemy pictures (every card's
// picture in its frame, numbered and named) and each tileset (every tile enlarged, numbered).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "core/tileset_file.h"
#include "data_files.h"
#include "platform/capture/png.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"
#include "viewers/enemies.h"

namespace qmtool {
namespace {

constexpr std::uint8_t kSheetGround = 8;
constexpr std::uint8_t kLabelColour = 15;

// A picture of colour indices that cells are copied into, with labels in the 8x8 font.
class Canvas {
 public:
  Canvas(int width, int height)
      : w_(width), h_(height), px_(static_cast<std::size_t>(width * height), kSheetGround) {}

  void set(int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y * w_ + x)] = c;
  }
  // The area (sx, sy, sw, sh) of a screen, each pixel made a scale x scale square at (x, y).
  void copy(const qm::Screen& s, int sx, int sy, int sw, int sh, int x, int y, int scale) {
    for (int r = 0; r < sh * scale; ++r)
      for (int c = 0; c < sw * scale; ++c)
        set(x + c, y + r, s.pixel(sx + c / scale, sy + r / scale));
  }
  void label(int x, int y, const std::string& text) {
    const auto& font = qm::Font8x8();
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto& glyph = font[static_cast<unsigned char>(text[i])];
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
          if (glyph[static_cast<std::size_t>(r)] & (0x80 >> c))
            set(x + static_cast<int>(i) * 8 + c, y + r, kLabelColour);
    }
  }
  void write(const std::filesystem::path& path) const { qm::WritePng(path, w_, h_, px_); }

 private:
  int w_, h_;
  std::vector<std::uint8_t> px_;
};

struct Sheet {
  qm::HeadlessHost host{{"", {}, {}}};
  qm::Machine m;
  explicit Sheet(const std::string& dir) : m(host, dir, 1u) {}

  std::vector<std::string> lines(const std::string& file) {
    std::vector<std::string> out;
    qm::OpenForInput(m, file, 1);
    while (!qm::AtEnd(m, 1)) out.push_back(qm::ReadLine(m, 1));
    qm::Close(m, 1);
    return out;
  }
  void freshLowScreen(int colour) {
    qm::SetTextMode(m);
    qm::SetGraphicsMode(m);
    qm::FillBox(m, 0, 0, 319, 199, colour);
  }
};

// Speakers' portraits enlarged eight times, illustrations as the graphic viewer shows them.
void PortraitSheet(Sheet& s, const std::filesystem::path& out) {
  const std::vector<std::string> entries = s.lines(kPortraitLibraryFile);
  constexpr int kColumns = 6, kCellW = 330, kCellH = 222;
  const int count = static_cast<int>(std::min(entries.size(), kPortraitEntries));
  Canvas canvas(kColumns * kCellW, (count + kColumns - 1) / kColumns * kCellH);
  for (int n = 1; n <= count; ++n) {
    const int x = (n - 1) % kColumns * kCellW + 5, y = (n - 1) / kColumns * kCellH + 16;
    s.freshLowScreen(7);
    qm::DrawMacro(s.m, entries[static_cast<std::size_t>(n - 1)]);
    canvas.label(x, y - 12, std::to_string(n));
    if (IsSpeakerPortrait(n))
      canvas.copy(s.m.display.screen, 0, 0, kPortraitRight + 1, kPortraitBottom + 1, x + 32, y + 8,
                  8);
    else
      canvas.copy(s.m.display.screen, 0, 0, 320, 200, x, y, 1);
  }
  canvas.write(out);
}

// Each enemy's picture drawn in its frame on a black panel, as its card shows it, doubled.
void EnemySheet(Sheet& s, const std::filesystem::path& out) {
  const std::vector<std::string> lines = s.lines(kPictureLibraryFile);
  constexpr int kColumns = 5, kCellW = 300, kCellH = 180;
  Canvas canvas(kColumns * kCellW, (qm::kEnemyCount + kColumns - 1) / kColumns * kCellH);
  for (int n = 1; n <= qm::kEnemyCount; ++n) {
    const qm::Enemy& enemy = qm::EnemyRecord(n);
    const int x = (n - 1) % kColumns * kCellW + 6, y = (n - 1) / kColumns * kCellH + 16;
    s.freshLowScreen(0);
    const std::size_t first = static_cast<std::size_t>(enemy.picture - 1) * kPictureLines;
    for (std::size_t i = first; i < first + kPictureLines && i < lines.size(); ++i)
      qm::DrawMacro(s.m, lines[i]);
    qm::DrawBox(s.m, 46, 30, 113, 81, 15);
    qm::DrawBox(s.m, 47, 31, 112, 80, 0);
    canvas.label(x, y - 12, std::to_string(n) + " " + std::string(enemy.englishName));
    canvas.copy(s.m.display.screen, 8, 8, 144, 80, x, y, 2);
  }
  canvas.write(out);
}

// Every tile of tileset k enlarged four times, ten to a row, with its index above it.
void TilesetSheet(Sheet& s, int k, const std::filesystem::path& out) {
  const std::vector<std::string> lines = s.lines(TilesetFile(k));
  const int tiles = qm::TilesetTileCount(k);
  constexpr int kColumns = 10, kCellW = 72, kCellH = 80;
  Canvas canvas(kColumns * kCellW, (tiles + kColumns - 1) / kColumns * kCellH);
  qm::SetTextMode(s.m);
  qm::SetGraphicsMode(s.m);
  for (int t = 0; t < tiles; ++t) {
    // Read as the game reads it; a line past the end of a short file is no word either.
    const auto first = static_cast<std::size_t>(t * qm::kTileRecordLines);
    long line = static_cast<long>(first);
    std::size_t next = first;
    const std::vector<std::int16_t> block =
        qm::ReadTileRecord(qm::TilesetFileName(k), line, [&] {
          return next < lines.size() ? lines[next++] : std::string();
        }).block;
    const int x = t % kColumns * kCellW + 4, y = t / kColumns * kCellH + 12;
    canvas.label(x, y - 10, std::to_string(t));
    qm::PutBlock(s.m, 0, 0, block);
    canvas.copy(s.m.display.screen, 0, 0, kTileSize, kTileSize, x, y, 4);
  }
  canvas.write(out);
}

int MakeSheets(const Args& args) {
  if (args.size() != 2) throw std::invalid_argument("usage: sheet DIR OUTDIR");
  const std::filesystem::path outDir = args[1];
  std::filesystem::create_directories(outDir);
  Sheet s(args[0]);
  PortraitSheet(s, outDir / "portraits.png");
  EnemySheet(s, outDir / "enemies.png");
  for (int k = 1; k <= qm::kTilesetCount; ++k)
    TilesetSheet(s, k, outDir / ("tileset-" + std::string(1, static_cast<char>(64 + k)) + ".png"));
  std::cout << "contact sheets in " << outDir.string() << ": portraits.png, enemies.png, "
            << "tileset-A.png to tileset-O.png\n";
  return 0;
}

const Register kSheet("sheet",
                      {"DIR OUTDIR  contact sheets (PNG) of the portraits, the enemy pictures "
                       "and each tileset of a DATA folder",
                       MakeSheets});

}  // namespace
}  // namespace qmtool
