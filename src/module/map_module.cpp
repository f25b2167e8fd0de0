#include "module/map_module.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "launcher/hand_off.h"
#include "launcher/unlock_codes.h"
#include "module/map_file.h"
#include "module/sprites.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "saves/record.h"
#include "saves/save_file.h"
#include "viewers/script_display.h"
#include "viewers/tileset_viewer.h"

namespace qm {
namespace {

constexpr int kHandOffFile = 1;
constexpr int kStatusRow = 29;
constexpr int kHelpRow = 30;
constexpr const char* kUnlockFileName = ".\\DATA\\EXTRAS.DAT";

// A refused hand-off file: the same fault in both languages, one line each.
[[noreturn]] void Refuse(std::string_view english, std::string_view spanish) {
  throw PlatformError(Cp437(english) + "\n" + Cp437(spanish));
}

// One line of the hand-off file, and what it must be.
struct HandOffLine {
  int line;
  std::string_view field;
  long lowest, highest;
};

class HandOffReader {
 public:
  explicit HandOffReader(Program& p) : p_(p) {}

  void read() {
    if (!FileSize(p_, kHandOffFileName))
      Refuse("The hand-off file KELD.SWP is missing: start the game with quillmarch.",
             "Falta el archivo de traspaso KELD.SWP: inicie el juego con quillmarch.");
    OpenForInput(p_, kHandOffFileName, kHandOffFile);
    while (!AtEnd(p_, kHandOffFile) && lines_.size() <= kHandOffLines)
      lines_.push_back(ReadLine(p_, kHandOffFile));
    Close(p_, kHandOffFile);
    if (lines_.size() != kHandOffLines) {
      const std::string n = IntToStr(static_cast<long>(lines_.size()));
      const bool tooMany = lines_.size() > kHandOffLines;
      Refuse("KELD.SWP " +
                 (tooMany ? std::string("has more than 341 lines") : "ends at line " + n) +
                 "; a hand-off file has exactly 341.",
             "KELD.SWP " +
                 (tooMany ? std::string("tiene más de 341 líneas") : "termina en la línea " + n) +
                 "; un archivo de traspaso tiene exactamente 341.");
    }
    GameState& g = p_.game;
    for (int i = 0; i < 320; ++i)
      g.progressFlags[static_cast<std::size_t>(i)] = number({1 + i, "progress flag", 0, 1});
    for (int i = 0; i < 5; ++i)
      g.tallies[static_cast<std::size_t>(i)] = number({321 + i, "tally", 0, 99});
    p_.language = number({326, "language", 1, 2});
    p_.menuChoice = number({327, "save slot", 1, 5});
    g.valueA = number({328, "valueA", 1, 100});
    g.valueB = number({329, "valueB", 1, 20});
    g.valueC = number({330, "valueC", 1, 11});
    g.valueD = number({331, "valueD", 0, 99});
    g.amount = static_cast<float>(number({332, "amount", 0, 999999}));
    g.wideValue = number({333, "wideValue", 0, 241});
    g.randomPick = number({334, "randomPick", 1, 100});
    g.digitCode = number({335, "digitCode", 1212, 9898});
    if (g.digitCode % 100 < 12 || g.digitCode % 100 > 98)
      out({335, "digitCode", 1212, 9898}, "two groups of two digits, each 12-98",
          "dos grupos de dos cifras, cada uno de 12 a 98");
    g.digitOrder = lines_[335];
    bool order = g.digitOrder.size() == 8 &&
                 g.digitOrder.find_first_not_of("0123456789") == std::string::npos;
    for (std::size_t i = 0; order && i < 8; i += 2) {
      const int group = std::stoi(g.digitOrder.substr(i, 2));
      order = group >= 12 && group <= 87;
    }
    if (!order)
      out({336, "digitOrder", 0, 0}, "eight digits in groups of two, each 12-87",
          "ocho cifras en grupos de dos, cada uno de 12 a 87");
    g.mapCode = lines_[336];
    const int code = g.mapCode.size() == 1 ? static_cast<unsigned char>(g.mapCode[0]) : 0;
    if (code < 65 || code == 127)
      out({337, "mapCode", 0, 0}, "one character, code 65 (\"A\") or more",
          "un carácter, de código 65 (\"A\") o mayor");
    number({338, "constant", 0, 0});
    number({339, "constant", 2, 2});
    g.entryValue = number({340, "entryValue", 40, 40});
    g.difficulty = number({341, "difficulty", 0, 9});
  }

 private:
  [[noreturn]] void out(const HandOffLine& l, std::string_view english, std::string_view spanish) {
    std::string shown = lines_[static_cast<std::size_t>(l.line - 1)];
    if (shown.size() > 20) shown = shown.substr(0, 20) + "...";
    const std::string n = IntToStr(l.line);
    Refuse("KELD.SWP, line " + n + " (" + std::string(l.field) + "): \"" + Utf8FromCp437(shown) +
               "\" is not " + std::string(english) + ".",
           "KELD.SWP, línea " + n + " (" + std::string(l.field) + "): \"" + Utf8FromCp437(shown) +
               "\" no es " + std::string(spanish) + ".");
  }

  // A number as the front end writes one (decimal digits, a minus sign before a negative one,
  // no blanks) within its range.
  int number(const HandOffLine& l) {
    const std::string& text = lines_[static_cast<std::size_t>(l.line - 1)];
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool good = !text.empty() && error == std::errc{} && end == text.data() + text.size() &&
                      value >= l.lowest && value <= l.highest;
    if (!good) {
      if (l.lowest == l.highest) out(l, IntToStr(l.lowest), IntToStr(l.lowest));
      out(l, "a whole number from " + IntToStr(l.lowest) + " to " + IntToStr(l.highest),
          "un número entero de " + IntToStr(l.lowest) + " a " + IntToStr(l.highest));
    }
    return static_cast<int>(value);
  }

  Program& p_;
  std::vector<std::string> lines_;
};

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
      read(target.passage);
    }
  }

  // Types a passage with the script display over the top of the map, then draws the map again.
  void read(int passage) {
    ShowScriptLine(p_, passage);
    draw();
  }

  void act() {
    if (cell(column_, row_).spot == SpotKind::Save) save();
    if (cell(column_, row_).spot == SpotKind::Event && cell(column_, row_).passage > 0)
      return read(cell(column_, row_).passage);
    for (auto [dc, dr] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
      const int c = column_ + dc, r = row_ + dr;
      if (c < 0 || r < 0 || c >= kMapColumns || r >= kMapRows) continue;
      const MapCell& next = cell(c, r);
      if ((next.spot == SpotKind::Person || next.spot == SpotKind::Sign) && next.passage > 0)
        return read(next.passage);
    }
  }

  [[noreturn]] void save() {
    SaveAtSavePoint(p_, code_);
    ChainTo(p_, kFrontEndName);
  }

  void unlock() {
    OpenForOutput(p_, kUnlockFileName, kHandOffFile);
    for (std::string_view code : kUnlockCodeValues) WriteLine(p_, kHandOffFile, code);
    Close(p_, kHandOffFile);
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
    PlayMacro(p_, "mft120mn");
    OpenForOutput(p_, kHandOffFileName, kHandOffFile);
    for (const std::string& line : HandOffLines(p_)) WriteLine(p_, kHandOffFile, line);
    Close(p_, kHandOffFile);
    ChainTo(p_, std::string("MAP-") + code + ".PBC");
  }

  Program& p_;
  char code_;
  MapScreen map_;
  Sprites sprites_;
  int column_ = 0, row_ = 0;
  std::set<std::pair<int, int>> seen_;
};

}  // namespace

void ReadHandOff(Program& p) {
  HandOffReader(p).read();
}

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
    OpenForInput(p, kSaveFileName, kHandOffFile);
    while (!AtEnd(p, kHandOffFile)) lines.push_back(ReadLine(p, kHandOffFile));
    Close(p, kHandOffFile);
  }
  if (lines.size() < 5) lines.resize(5, "E");
  lines[static_cast<std::size_t>(p.menuChoice - 1)] = record;
  OpenForOutput(p, kSaveFileName, kHandOffFile);
  for (const std::string& line : lines) WriteLine(p, kHandOffFile, line);
  Close(p, kHandOffFile);
}

RunResult RunMapModule(Host& host, const RunOptions& options, char code) {
  Program p(host, options.gameDir, options.seed);
  return RunOperationWith(p, [code](Program& program) { MapModuleMain(program, code); });
}

void MapModuleMain(Program& p, char code) {
  p.moduleExtension = ".PBC";
  ReadHandOff(p);
  MapWalk(p, code).run();
}

}  // namespace qm
