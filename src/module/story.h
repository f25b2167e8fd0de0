// The story's order: which passage follows which, what each turning point opens, and how far
// the player has come, kept in the progress flags of the game state.
//
// The story index ".\DATA\STORY.IDX" (compiled from data/story-index.txt), one passage a line:
//   MAP PASSAGE AFTER MARKS KIND WHO...
//     MAP      the map code, A-O
//     PASSAGE  the passage of the script
//     AFTER    the passage that must have been read first: "-" for a map's first passage;
//              otherwise the map's passage before it (the place's story runs in the order of
//              the lines), or a passage of another map, which starts a second story of the map
//              (the walk home through Roud after the finale)
//     MARKS    "-", or marks joined by ",": nib (a nib is taken), opens-X (the exit to map X
//              opens), seven-nibs (closed until the seven nibs are held), fight-N (a fight with
//              beast N of the bestiary starts after the passage), ends (the tale is over)
//     KIND     person, sign or event (placed on the map), or then (read straight after the
//              passage before it, at its spot)
//     WHO      the rest of the line: the speaker or the thing
// Lines starting with "#" are notes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"

namespace qm {

enum class SpotKind { None, Person, Sign, Event, Save, Exit };

// The places in the order of the route, from Roud Town to the Temple of Flames.
inline constexpr std::string_view kRoute = "MBCDEFGHIJKLNAO";
inline constexpr int kPlaceCount = 15;
static_assert(kRoute.size() == kPlaceCount);

// The progress flags (numbered from 1): the first is set by the front end when a new game begins;
// each place's story has a block of its own, the walk home the block after them; 291-319 belong
// to the hero's fights; 320 is the finished tale.
inline constexpr int kBegunFlag = 1;
inline constexpr int kPlaceFlags = 19;
inline constexpr int kFirstPlaceFlag = 2;
inline constexpr int kHomeFirstFlag = kFirstPlaceFlag + kPlaceCount * kPlaceFlags;  // 287
inline constexpr int kHomeFlags = 4;
inline constexpr int kLastStoryFlag = kHomeFirstFlag + kHomeFlags - 1;  // 290
inline constexpr int kFirstBeastFlag = 291;
inline constexpr int kFinishedFlag = 320;
static_assert(kLastStoryFlag == 290 && kFirstBeastFlag == kLastStoryFlag + 1);
static_assert(kFirstBeastFlag + 29 == kFinishedFlag, "a flag for each beast of the bestiary");
inline constexpr int kNibCount = 7;

struct StoryEntry {
  char map = 0;
  int passage = 0;
  int after = 0;  // 0: "-"
  SpotKind kind = SpotKind::None;
  bool then = false;
  bool nib = false;
  bool sevenNibs = false;
  bool ends = false;
  char opens = 0;  // the map whose exit it opens
  int fight = 0;   // the beast whose fight starts after it
  std::string who;
  long line = 0;             // in the index
  std::vector<int> follows;  // for a placed passage: the entries (indices) read straight after
};

// One map's run of passages in order, and where its position is kept.
struct StoryChain {
  char map = 0;
  int startsAfter = 0;     // a passage of another map, 0 for a place's own story
  std::vector<int> steps;  // entries (indices) of the placed passages, in order
  int firstFlag = 0, flagCount = 0;
};

class Story {
 public:
  // Reads the index; a fault is a platform error naming the file and line.
  static Story Read(Program& p);
  // The same from lines already read (the checker's copy); `file` names them in messages.
  static Story FromLines(const std::vector<std::string>& lines, const std::string& file);

  const std::vector<StoryEntry>& entries() const { return entries_; }
  const std::vector<StoryChain>& chains() const { return chains_; }
  // The entry of a passage, or nullptr.
  const StoryEntry* entry(int passage) const;
  // The placed passages of a map (not the "then" ones), in order.
  std::vector<const StoryEntry*> placed(char map) const;

  // How many of a chain's passages have been read.
  int position(const GameState& g, const StoryChain& c) const;
  void setPosition(GameState& g, const StoryChain& c, int position) const;

  bool isRead(const GameState& g, int passage) const;
  // Whether a placed passage may be read now: the one its chain is at, its chain begun, and for
  // the finale the seven nibs held.
  bool isOpen(const GameState& g, int passage) const;
  // Records a placed passage as read (it must be open).
  void markRead(GameState& g, int passage) const;
  // Whether the exit from map `from` to map `to` is open: always, unless a passage of `from`
  // opens it and has not been read.
  bool wayOpen(const GameState& g, char from, char to) const;
  int nibsHeld(const GameState& g) const;
  // The chain that begins when `passage` has been read, or nullptr.
  const StoryChain* chainStartedBy(int passage) const;
  bool placeVisited(const GameState& g, char map) const;
  // The beasts of the bestiary whose fights the map's passages start, in the order met: the
  // beasts that roam the place.
  std::vector<int> beasts(char map) const;

 private:
  const StoryChain* chainOf(int passage, int* step) const;
  std::vector<StoryEntry> entries_;
  std::vector<StoryChain> chains_;
};

// The position of a run of `steps` passages kept in `flags` flags, so that the number of flags
// set grows with it: 0 sets none, all steps set them all. Each count of set flags stands for
// one or two positions; the second of two sets the last flag in place of the count's own.
std::vector<bool> PositionFlags(int position, int steps, int flags);
int PositionOfFlags(const std::vector<bool>& set, int steps);

// The figures of the speakers with portraits (the hero apart): each stands at one spot of a map
// at a time.
inline constexpr std::array<std::string_view, 14> kSpeakerFigures = {
    "orrin", "brell", "adaleth", "tomas", "ilvy",   "pell",   "corvin",
    "moku",  "vessa", "marrow",  "dain",  "ostrik", "malvek", "dragon"};

}  // namespace qm
