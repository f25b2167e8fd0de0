#include "module/map_module.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "game/helpers.h"
#include "game/unlock_codes.h"
#include "module/map_file.h"
#include "module/sprites.h"
#include "platform/chain.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "saves/hand_off.h"
#include "saves/hand_off_file.h"
#include "saves/record.h"
#include "saves/save_file.h"
#include "viewers/script_display.h"
#include "viewers/tileset_viewer.h"

namespace qm {
namespace {

constexpr int kFileNumber = 1;
constexpr int kStatusRow = 29;
constexpr int kHelpRow = 30;

int SetFlags(const GameState& g) {
  return static_cast<int>(std::count(g.progressFlags.begin(), g.progressFlags.end(), 1));
}

// The map, the people on it, the hero and the status rows.
class MapWalk {
 public:
  MapWalk(Program& p, char code)
      : p_(p), code_(code), map_(ReadMap(p, code)), sprites_(ReadSprites(p)) {
    column_ = map_.startColumn;
    row_ = map_.startRow;
  }

  [[noreturn]] void run() {
    draw();
    for (;;) {
      const std::string key = UpperCase(PollKey(p_));
      if (key.empty()) continue;
      if (key == kKeyUp)
        step(0, -1);
      else if (key == kKeyDown)
        step(0, 1);
      else if (key == kKeyLeft)
        step(-1, 0);
      else if (key == kKeyRight)
        step(1, 0);
      else if (key == kKeyEnter)
        act();
      else if (key == kKeyEscape)
        ChainTo(p_, kFrontEndName);
      else if (key == "S")
        save();
      else if (key == "U")
        unlock();
      else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'O')
        travel(key[0]);
    }
  }

 private:
  MapCell& cell(int c, int r) {
    return map_.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  }

  void drawCell(int c, int r) {
    const MapCell& here = cell(c, r);
    PutBlock(p_, c * kMapTileSize, r * kMapTileSize,
             map_.tiles[static_cast<std::size_t>(here.tile)]);
    if (here.spot == SpotKind::Person)
      DrawSprite(p_, sprites_, PersonSprite(sprites_, here.passage), c * kMapTileSize,
                 r * kMapTileSize);
    if (c == column_ && r == row_)
      DrawSprite(p_, sprites_, kHeroSprite, c * kMapTileSize, r * kMapTileSize);
  }

  void draw() {
    SetHiResMode(p_);
    for (int r = 0; r < kMapRows; ++r)
      for (int c = 0; c < kMapColumns; ++c) drawCell(c, r);
    status();
  }

  void status() {
    std::string line = TilesetPlaceName(p_, map_.tileset);
    line += Say(p_, "   FILE ", "   ARCHIVO ") + IntToStr(p_.menuChoice);
    line += "   " + IntToStr(SetFlags(p_.game) * 100 / 320) + " %";
    line += "   $" + IntToStr(std::lround(p_.game.amount));
    if (p_.game.difficulty == 1) line += Say(p_, "   (Hard)", "   (Difícil)");
    SetColor(p_, 14);
    Locate(p_, kStatusRow, 1);
    PrintText(p_, line + std::string(line.size() < 80 ? 80 - line.size() : 0, ' '));
    SetColor(p_, 7);
    Locate(p_, kHelpRow, 1);
    PrintText(
        p_,
        Say(p_, "Arrows walk  Enter talks, reads, saves  A-O travel  S save  U extras  Esc menu",
            "Flechas: andar  Enter: hablar, leer, guardar  A-O: viajar  S: guardar  Esc: menú"));
  }

  void step(int dc, int dr) {
    const int c = column_ + dc, r = row_ + dr;
    if (c < 0 || r < 0 || c >= kMapColumns || r >= kMapRows) return;
    MapCell& target = cell(c, r);
    if (!target.walkable) return;
    const int oldColumn = column_, oldRow = row_;
    column_ = c;
    row_ = r;
    drawCell(oldColumn, oldRow);
    drawCell(c, r);
    if (target.spot == SpotKind::Exit) travel(target.exitTo);
    if (target.spot == SpotKind::Event && target.passage > 0 && !seen_.count({c, r})) {
      seen_.insert({c, r});
      read(target);
    }
  }

  // Types a spot's passage, and the passages that follow it there, with the script display over
  // the top of the map, then draws the map again.
  void read(const MapCell& spot) {
    ShowScriptLine(p_, spot.passage);
    for (int next : spot.then) ShowScriptLine(p_, next);
    draw();
  }

  void act() {
    if (cell(column_, row_).spot == SpotKind::Save) save();
    if (cell(column_, row_).spot == SpotKind::Event && cell(column_, row_).passage > 0)
      return read(cell(column_, row_));
    for (auto [dc, dr] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
      const int c = column_ + dc, r = row_ + dr;
      if (c < 0 || r < 0 || c >= kMapColumns || r >= kMapRows) continue;
      const MapCell& next = cell(c, r);
      if ((next.spot == SpotKind::Person || next.spot == SpotKind::Sign) && next.passage > 0)
        return read(next);
    }
  }

  [[noreturn]] void save() {
    SaveAtSavePoint(p_, code_);
    ChainTo(p_, kFrontEndName);
  }

  void unlock() {
    OpenForOutput(p_, kUnlockFileName, kFileNumber);
    for (std::string_view code : kUnlockCodeValues) WriteLine(p_, kFileNumber, code);
    Close(p_, kFileNumber);
    SetColor(p_, 15);
    Locate(p_, kHelpRow, 1);
    PrintText(
        p_,
        Say(p_, "The extras are open: see them from the menu.                                   ",
            "Los extras están abiertos: véalos desde el menú.                               "));
  }

  // Hands off to the module of another map, as the front end does.
  [[noreturn]] void travel(char code) {
    p_.game.mapCode = std::string(1, code);
    HandOffToGame(p_);
  }

  Program& p_;
  char code_;
  MapScreen map_;
  Sprites sprites_;
  int column_ = 0, row_ = 0;
  std::set<std::pair<int, int>> seen_;
};

}  // namespace

char MapCodeOfModule(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const std::string name = UpperCase(std::string(fileName));
  if (name.size() == 9 && name.rfind("MAP-", 0) == 0 && name.substr(5) == ".PBC" &&
      name[4] >= 'A' && name[4] <= 'O')
    return name[4];
  return 0;
}

void SaveAtSavePoint(Program& p, char code) {
  GameState& g = p.game;
  const auto unset = std::find(g.progressFlags.begin(), g.progressFlags.end(), 0);
  if (unset != g.progressFlags.end()) *unset = 1;
  g.mapCode = std::string(1, code);
  const std::string record = ComposeSaveRecord(g);
  std::vector<std::string> lines;
  if (FileSize(p, kSaveFileName)) {
    OpenForInput(p, kSaveFileName, kFileNumber);
    while (!AtEnd(p, kFileNumber)) lines.push_back(ReadLine(p, kFileNumber));
    Close(p, kFileNumber);
  }
  if (lines.size() < 5) lines.resize(5, "E");
  lines[static_cast<std::size_t>(p.menuChoice - 1)] = record;
  OpenForOutput(p, kSaveFileName, kFileNumber);
  for (const std::string& line : lines) WriteLine(p, kFileNumber, line);
  Close(p, kFileNumber);
}

RunResult RunMapModule(Host& host, const RunOptions& options, char code) {
  return RunProgramOn(host, options, [code](Program& p) { MapModuleMain(p, code); });
}

void MapModuleMain(Program& p, char code) {
  p.programName = std::string("MAP-") + code + ".PBC";
  p.moduleExtension = ".PBC";
  RemoveStaleTemporaries(p);
  ReadHandOffFile(p);
  MapWalk(p, code).run();
}

}  // namespace qm
