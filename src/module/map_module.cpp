#include "module/map_module.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/helpers.h"
#include "core/unlock_codes.h"
#include "module/battle.h"
#include "module/map_file.h"
#include "module/map_view.h"
#include "module/sprites.h"
#include "module/story.h"
#include "platform/chain.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "saves/hand_off_file.h"
#include "saves/record.h"
#include "saves/save_file.h"
#include "sound/cues.h"
#include "viewers/pictures.h"
#include "viewers/script_display.h"
#include "viewers/tileset_viewer.h"

namespace qm {
namespace {

constexpr int kFileNumber = 1;
constexpr int kStatusRow = 29;
constexpr int kHelpRow = 30;

// The module's sounds, from the 37 cues (docs/design.md lists why each). Those heard while
// walking keep the keys typed meanwhile.
constexpr int kCueSaved = 21;     // a save
constexpr int kCueWayOpen = 10;   // a turning point: the way on is open
constexpr int kCueNib = 8;        // a nib taken
constexpr int kCueClosed = 22;    // a closed sign or way
constexpr int kCueTravel = 24;    // walking on to another place
constexpr int kCueExtra = 29;     // an extra earned
constexpr int kCueEnding = 15;    // the closing screen
constexpr int kCueHardMode = 28;  // hard mode begins

// The secret of the first border, read before the last words when the tale ends in hard mode.
constexpr int kSecretPassage = 516;
// The closing screen's illustration: dawn over Roud, the new map.
constexpr int kClosingPicture = 42;
constexpr std::int16_t kHardMode = 1;

// The tallies (docs/design.md): nibs held, places visited, saves made, extras earned, endings.
enum Tally : std::size_t { kNibsTally, kPlacesTally, kSavesTally, kExtrasTally, kEndingsTally };

int SetFlags(const GameState& g) {
  return static_cast<int>(std::count(g.progressFlags.begin(), g.progressFlags.end(), 1));
}

bool Flag(const GameState& g, int n) {
  return g.progressFlags[static_cast<std::size_t>(n - 1)] == 1;
}
void SetFlag(GameState& g, int n) {
  g.progressFlags[static_cast<std::size_t>(n - 1)] = 1;
}

// The extras earned by deeds: which code, what opens it, and how the player is told.
struct Extra {
  std::size_t code;  // in kUnlockCodeValues
  std::string_view english, spanish;
};
constexpr Extra kSoundTestExtra{0, "SOUND TEST", "PRUEBA DE SONIDO"};
constexpr Extra kScriptViewerExtra{1, "SCRIPT VIEWER", "VISOR DE TEXTOS"};
constexpr Extra kTilesetViewerExtra{2, "TILESET VIEWER", "VISOR DE BALDOSAS"};
constexpr Extra kGraphicViewerExtra{3, "GRAPHIC VIEWER", "VISOR DE GRAFICOS"};
constexpr Extra kBestiaryExtra{4, "BESTIARY", "BESTIARIO"};

static_assert(kFirstMetFlag == kFirstBeastFlag, "the battles keep the beasts met in these flags");

// The whole land, one place's map at a time, the hero and the status rows.
class Journey {
 public:
  Journey(Program& p, const ModuleOptions& options)
      : p_(p),
        options_(options),
        story_(Story::Read(p)),
        sprites_(ReadSprites(p)),
        encounters_(p.game) {}

  [[noreturn]] void run(char code) {
    GameState& g = p_.game;
    if (Flag(g, kFinishedFlag)) offerHardMode();
    const bool fresh =
        std::all_of(g.progressFlags.begin() + kBegunFlag, g.progressFlags.begin() + kLastStoryFlag,
                    [](std::int16_t f) { return f == 0; });
    enter(code, std::nullopt, fresh ? Where::Start : Where::Save);
    for (;;) {
      const std::string key = UpperCase(PollKeyWalking(p_, *view_));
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
      else if (key == "\t")
        wholeMap();
      else if (key == kKeyEscape)
        askToLeave();
      else if (key == "S")
        save();
      else if (options_.cheats && key == "U")
        unlockAll();
      else if (options_.cheats && key.size() == 1 && key[0] >= 'A' && key[0] <= 'O')
        enter(key[0], std::nullopt, Where::Start);
    }
  }

 private:
  enum class Where { Start, Save, Home };

  // Loads a map and puts the hero on it: at the door from the map left, or at a named place.
  // The new map is drawn over the old one, with no blank screen between.
  void enter(char code, std::optional<char> from, Where where) {
    const int oldColumn = column_, oldRow = row_;
    map_ = ReadMap(p_, code, story_, sprites_);
    view_.emplace(p_, map_, sprites_, [this](int c, int r) { return figureAt(c, r); });
    p_.game.mapCode = std::string(1, code);
    encounters_.enteredPlace(p_.game);
    if (from) {
      std::tie(column_, row_) =
          EntryFrom(map_, *from, oldColumn, oldRow, facing_.first, facing_.second);
    } else if (where == Where::Save) {
      column_ = map_.saveColumn;
      row_ = map_.saveRow;
    } else if (where == Where::Home && map_.homeColumn >= 0) {
      column_ = map_.homeColumn;
      row_ = map_.homeRow;
    } else {
      column_ = map_.startColumn;
      row_ = map_.startRow;
    }
    draw();  // a message told before the way home stays until the next step
    arrive();
  }

  MapCell const& cell(int c, int r) const { return map_.at(c, r); }

  // The figure of the person standing at a cell, or -1.
  int figureAt(int c, int r) const {
    const int person = PersonAt(map_, present_, c, r);
    return person >= 0 ? map_.spots[static_cast<std::size_t>(person)].figure : -1;
  }

  // The place: drawing it is the one thing every view of it goes through.
  void draw() {
    if (!screenSet_) SetHiResMode(p_);
    screenSet_ = true;
    present_ = PeoplePresent(map_, story_, p_.game);
    view_->draw(column_, row_);
    status();
  }

  void status() {
    // The place's name gives way where the rest would not fit the row.
    std::string rest = Say(p_, "  FILE ", "  ARCHIVO ") + IntToStr(p_.menuChoice);
    rest += "  " + IntToStr(SetFlags(p_.game) * 100 / 320) + " %";
    rest += "  $" + IntToStr(std::lround(p_.game.amount));
    if (p_.game.difficulty == kHardMode) rest += Say(p_, "  (Hard)", "  (Difícil)");
    rest += "  " + HeroStatus(p_);
    std::string line = TilesetPlaceName(p_, map_.tileset);
    if (line.size() + rest.size() > 80) line.resize(rest.size() < 80 ? 80 - rest.size() : 0);
    line += rest;
    SetColor(p_, 14);
    Locate(p_, kStatusRow, 1);
    PrintText(p_, line + std::string(line.size() < 80 ? 80 - line.size() : 0, ' '));
    Locate(p_, kHelpRow, 1);
    std::string help = message_;
    SetColor(p_, message_.empty() ? 7 : 15);
    if (help.empty())
      help =
          // A game pad's D-pad, A and B are the arrows, Enter and Escape (the host's mapping).
          Say(p_, "Arrows/D-pad walk  Enter/A talk, read, save  Tab map  S save  Esc/B menu",
              "Flechas/cruceta: andar  Enter/A: hablar  Tab: mapa  S: guardar  Esc/B: menú");
    PrintText(p_, help + std::string(help.size() < 79 ? 79 - help.size() : 0, ' '));
    SetColor(p_, 7);
  }

  void tell(const std::string& message, int cue) {
    message_ = message;
    status();
    if (cue) PlayCue(p_, cue);
  }

  void step(int dc, int dr) {
    facing_ = {dc, dr};
    const int c = column_ + dc, r = row_ + dr;
    if (c < 0 || r < 0 || c >= kMapColumns || r >= kMapRows) return;
    const MapCell& target = cell(c, r);
    if (target.spot == SpotKind::Exit) {
      if (!story_.wayOpen(p_.game, map_.code, target.exitTo))
        return tell(Say(p_, "The way on is not open yet.", "El camino aún no está abierto."),
                    kCueClosed);
      PlayCue(p_, kCueTravel);
      column_ = c;
      row_ = r;
      return enter(target.exitTo, map_.code, Where::Start);
    }
    if (!Walkable(map_, present_, c, r)) return;
    const int oldColumn = column_, oldRow = row_;
    column_ = c;
    row_ = r;
    view_->heroMoved(oldColumn, oldRow, c, r);
    if (!message_.empty()) {
      message_.clear();
      status();
    }
    const bool event = target.spot == SpotKind::Event;
    arrive();
    if (!event)
      if (const std::optional<BattleEnd> end = encounters_.afterStep(p_, map_.code))
        afterFight(*end);
  }

  // The fight marked after a passage. False when it was lost: the hero then stands at the save
  // point with the last save's state, and what followed the passage does not happen.
  bool fight(const StoryEntry& e) {
    return afterFight(encounters_.afterPassage(p_, map_.code, e.who, e.fight));
  }

  bool afterFight(BattleEnd end) {
    screenSet_ = false;
    if (end == BattleEnd::Lost) {
      const char saved = p_.game.mapCode.empty() ? map_.code : p_.game.mapCode[0];
      enter(saved, std::nullopt, Where::Save);
      return false;
    }
    draw();
    return true;
  }

  void wholeMap() {
    view_->showWholeMap(TilesetPlaceName(p_, map_.tileset));
    draw();
  }

  // An open event under the hero happens.
  void arrive() {
    const MapCell& here = cell(column_, row_);
    if (here.spot != SpotKind::Event) return;
    for (int i : here.spotIndices)
      if (story_.isOpen(p_.game, map_.spots[static_cast<std::size_t>(i)].passage))
        return readOpen(map_.spots[static_cast<std::size_t>(i)].passage);
  }

  void act() {
    if (cell(column_, row_).spot == SpotKind::Save) {
      RestHero(p_.game);
      return save();
    }
    // What the hero faces, or else the one thing beside her.
    std::optional<int> faced;
    const auto [fc, fr] = std::pair{column_ + facing_.first, row_ + facing_.second};
    auto readable = [&](int c, int r) -> std::optional<int> {
      if (c < 0 || r < 0 || c >= kMapColumns || r >= kMapRows) return std::nullopt;
      const MapCell& next = cell(c, r);
      if (next.spot == SpotKind::Person && PersonAt(map_, present_, c, r) < 0) return std::nullopt;
      if (next.spot != SpotKind::Person && next.spot != SpotKind::Sign) return std::nullopt;
      // Of what stands there, the passage open now, or else the last one read.
      std::optional<int> chosen;
      for (int i : next.spotIndices) {
        const int passage = map_.spots[static_cast<std::size_t>(i)].passage;
        if (story_.isOpen(p_.game, passage)) return i;
        if (story_.isRead(p_.game, passage)) chosen = i;
      }
      return chosen ? chosen : std::optional<int>(next.spotIndices.front());
    };
    faced = readable(fc, fr);
    if (!faced) {
      int found = 0;
      for (auto [dc, dr] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}})
        if (const auto s = readable(column_ + dc, row_ + dr)) {
          faced = s;
          ++found;
        }
      if (found != 1) return;
    }
    const MapSpot& s = map_.spots[static_cast<std::size_t>(*faced)];
    if (story_.isOpen(p_.game, s.passage)) return readOpen(s.passage);
    if (story_.isRead(p_.game, s.passage)) {
      // People and signs say their passage again.
      ShowTalk(p_, s.passage);
      return draw();
    }
    tell(Say(p_, "Not yet: there is something to do first.",
             "Todavía no: antes hay algo que hacer."),
         kCueClosed);
  }

  // Reads an open passage and what follows it at its spot, and what it opens.
  void readOpen(int passage) {
    const StoryEntry& e = *story_.entry(passage);
    GameState& g = p_.game;
    if (e.ends && g.difficulty == kHardMode) ShowTalk(p_, kSecretPassage);
    ShowTalk(p_, passage);
    if (e.fight && !fight(e)) return;
    for (int f : e.follows) {
      const StoryEntry& then = story_.entries()[static_cast<std::size_t>(f)];
      ShowTalk(p_, then.passage);
      if (then.fight && !fight(then)) return;
    }
    story_.markRead(g, passage);
    g.tallies[kNibsTally] = static_cast<std::int16_t>(story_.nibsHeld(g));
    int visited = 0;
    for (char place : kRoute) visited += story_.placeVisited(g, place) ? 1 : 0;
    g.tallies[kPlacesTally] = static_cast<std::int16_t>(visited);
    draw();
    if (e.nib)
      tell(Say(p_, "A nib of the Quill: ", "Una plumilla de la Pluma: ") +
               IntToStr(story_.nibsHeld(g)) + Say(p_, " of 7.", " de 7."),
           kCueNib);
    if (e.opens) tell(Say(p_, "The way on is open.", "El camino ya está abierto."), kCueWayOpen);
    earnExtras();
    if (e.ends) ending();
    if (const StoryChain* home = story_.chainStartedBy(passage))
      return enter(home->map, std::nullopt, Where::Home);
    arrive();  // an event that opens where the hero stands happens at once
  }

  // The extras the deeds done so far have earned, each told to the player as it opens.
  void earnExtras() {
    const GameState& g = p_.game;
    bool visitedAll = true;
    for (char place : kRoute) visitedAll = visitedAll && story_.placeVisited(g, place);
    if (visitedAll) earn(kTilesetViewerExtra);
    if (story_.nibsHeld(g) == kNibCount) earn(kSoundTestExtra);
    bool metAll = true;
    for (int f = kFirstBeastFlag; f < kFinishedFlag; ++f) metAll = metAll && Flag(g, f);
    if (metAll) earn(kBestiaryExtra);
  }

  std::vector<std::string> unlockFile() {
    std::vector<std::string> lines;
    if (!FileSize(p_, kUnlockFileName)) return lines;
    OpenForInput(p_, kUnlockFileName, kFileNumber);
    while (!AtEnd(p_, kFileNumber)) lines.push_back(ReadLine(p_, kFileNumber));
    Close(p_, kFileNumber);
    return lines;
  }

  void writeUnlockFile(const std::vector<std::string>& lines) {
    OpenForOutput(p_, kUnlockFileName, kFileNumber);
    for (const std::string& line : lines) WriteLine(p_, kFileNumber, line);
    Close(p_, kFileNumber);
  }

  void earn(const Extra& extra) {
    const std::string code(kUnlockCodeValues[extra.code]);
    std::vector<std::string> lines = unlockFile();
    for (const std::string& line : lines)
      if (line.find(code) != std::string::npos) return;
    lines.push_back(code);
    writeUnlockFile(lines);
    p_.game.tallies[kExtrasTally] = static_cast<std::int16_t>(
        std::min(p_.game.tallies[kExtrasTally] + 1, static_cast<int>(kUnlockCodeValues.size())));
    tell(Say(p_, "A new extra in the menu: ", "Un extra nuevo en el menú: ") +
             Say(p_, extra.english, extra.spanish),
         kCueExtra);
  }

  void unlockAll() {
    std::vector<std::string> lines;
    for (std::string_view code : kUnlockCodeValues) lines.emplace_back(code);
    writeUnlockFile(lines);
    tell(Say(p_, "The extras are open: see them from the menu.",
             "Los extras están abiertos: véalos desde el menú."),
         0);
  }

  void save() {
    GameState& g = p_.game;
    g.tallies[kSavesTally] = static_cast<std::int16_t>(std::min(g.tallies[kSavesTally] + 1, 99));
    SaveAtSavePoint(p_, map_.code);
    tell(Say(p_, "Game saved.", "Partida guardada."), kCueSaved);
  }

  // A key answered yes in the current language.
  bool yes(const std::string& question) {
    tell(question, 0);
    FlushKeys(p_);
    for (;;) {
      const std::string key = UpperCase(PollKey(p_));
      if (key.empty()) continue;
      message_.clear();
      status();
      return key == (p_.language == 1 ? "Y" : "S");
    }
  }

  void askToLeave() {
    if (yes(Say(p_, "Return to the menu? (Y/N)", "¿Volver al menú? (S/N)")))
      ChainTo(p_, kFrontEndName);
  }

  // The tale is over: the slot is saved as a finished game, the closing screen shows, and the
  // player may go on in hard mode or return to the front end.
  [[noreturn]] void ending() {
    GameState& g = p_.game;
    SetFlag(g, kFinishedFlag);
    g.tallies[kEndingsTally] =
        static_cast<std::int16_t>(std::min(g.tallies[kEndingsTally] + 1, 99));
    earn(kScriptViewerExtra);
    if (g.difficulty == kHardMode) earn(kGraphicViewerExtra);
    SaveAtSavePoint(p_, map_.code);
    SetGraphicsMode(p_);
    screenSet_ = false;
    FillBox(p_, 0, 0, 319, 199, 7);
    DrawPortrait(p_, kClosingPicture);
    // A caption band under the dawn.
    FillBox(p_, 0, 176, 319, 199, 0);
    const std::string end = Say(p_, "THE END", "FIN");
    SetColor(p_, 14);
    Locate(p_, 24, static_cast<int>(21 - end.size() / 2));
    PrintText(p_, end);
    const std::string words =
        Say(p_, "The Quill of Marches is whole.", "La Pluma de las Marcas está entera.");
    SetColor(p_, 15);
    Locate(p_, 25, static_cast<int>(21 - words.size() / 2));
    PrintText(p_, words);
    PlayCue(p_, kCueEnding);
    FlushKeys(p_);
    while (PollKey(p_).empty()) {
    }
    offerHardMode();
  }

  [[noreturn]] void offerHardMode() {
    SetTextMode(p_);
    screenSet_ = false;
    SetColor(p_, 14);
    Locate(p_, 10, 10);
    PrintText(
        p_, Say(p_, "The tale of the Quill is finished.", "La historia de la Pluma ha terminado."));
    SetColor(p_, 15);
    Locate(p_, 12, 10);
    PrintText(p_, Say(p_, "Go on in hard mode? (Y/N)", "¿Seguir en modo difícil? (S/N)"));
    FlushKeys(p_);
    std::string key;
    while ((key = UpperCase(PollKey(p_))).empty()) {
    }
    if (key != (p_.language == 1 ? "Y" : "S")) ChainTo(p_, kFrontEndName);
    // A new tale in hard mode, in the same slot once it is saved.
    GameState& g = p_.game;
    g.progressFlags.fill(0);
    SetFlag(g, kBegunFlag);
    g.difficulty = kHardMode;
    // The hero begins again as a new game's (the beasts are met anew); the amount is kept.
    StoreHero(g, NewHero());
    for (std::size_t t : {kNibsTally, kPlacesTally, kSavesTally}) g.tallies[t] = 0;
    PlayCue(p_, kCueHardMode);
    run(kRoute[0]);
  }

  Program& p_;
  ModuleOptions options_;
  Story story_;
  Sprites sprites_;
  MapScreen map_;
  std::optional<MapView> view_;
  Encounters encounters_;
  int column_ = 0, row_ = 0;
  std::pair<int, int> facing_{0, 1};
  std::vector<int> present_;
  std::string message_;
  bool screenSet_ = false;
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
  const ModuleOptions module{options.cheats};
  return RunProgramOn(host, options,
                      [code, module](Program& p) { MapModuleMain(p, code, module); });
}

void MapModuleMain(Program& p, char code, const ModuleOptions& options) {
  p.programName = std::string("MAP-") + code + ".PBC";
  p.moduleExtension = ".PBC";
  RemoveStaleTemporaries(p);
  ReadHandOffFile(p);
  Journey(p, options).run(code);
}

}  // namespace qm
