// qmtool check: reads every data file of a game's DATA folder exactly as the game reads it and
// lists every fault with the file, the line and what is wrong. Exit 1 on any fault; exit 0 and
// one summary line when all is well.
#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "check_pages.h"
#include "check_spots.h"
#include "command.h"
#include "core/run.h"
#include "core/tileset_file.h"
#include "core/unlock_codes.h"
#include "data_files.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"
#include "viewers/script_display.h"

namespace qmtool {
namespace {

// The longest line a string of the era's runtimes could hold.
constexpr std::size_t kLongestLine = 32767;
// The longest piece of a line quoted in a fault.
constexpr std::size_t kQuoteLength = 40;

// substr stops at the text's end, so 40 characters come out whole and 41 come out as the first 40
// and "...".
std::string Quote(std::string_view text) {
  std::string q(text.substr(0, kQuoteLength));
  if (text.size() > kQuoteLength) q += "...";
  return "\"" + q + "\"";
}

// All checks but the map check share one machine, so each picture sets its screen mode again
// rather than rely on what the last one left. A check never stops the run: it adds to faults_ and
// the next one goes on.
class Checker {
 public:
  explicit Checker(const std::string& dir) : dir_(dir), machine_(host_, dir, 1u) {}

  // Faults are held back and printed together, in the order of the checks. The counters only ever
  // grow, so a Checker is good for one run.
  int run() {
    checkMenuPicture();
    checkPictureLibrary();
    checkPortraitLibrary();
    for (int language : {1, 2}) checkScript(language);
    for (int k = 1; k <= qm::kTilesetCount; ++k) checkTileset(k);
    checkUnlockFile();
    // The map check starts a program of its own and leaves machine_ alone; its faults join the
    // same list through the lambda.
    maps_ = CheckMapSpots(dir_, [&](auto file, long line, auto what) { fault(file, line, what); });
    for (const std::string& f : faults_) std::cout << f << "\n";
    if (!faults_.empty()) {
      std::cout << faults_.size() << (faults_.size() == 1 ? " fault" : " faults") << " in " << dir_
                << "\n";
      return 1;
    }
    std::cout << dir_ << ": " << files_ << " files, " << pictures_ << " pictures, " << passages_
              << " passages, " << tiles_ << " tiles, " << maps_ << " maps: no faults\n";
    return 0;
  }

 private:
  void fault(const std::string& file, long line, const std::string& what) {
    faults_.push_back(dir_ + "/" + file + (line > 0 ? ":" + std::to_string(line) : "") + ": " +
                      what);
  }

  // The whole file, line by line as the game's ReadLine gives them; nothing when it is missing.
  std::optional<std::vector<std::string>> read(const std::string& file, std::size_t needed,
                                               const char* what) {
    std::vector<std::string> lines;
    try {
      qm::OpenForInput(machine_, file, 1);
      while (!qm::AtEnd(machine_, 1)) lines.push_back(qm::ReadLine(machine_, 1));
      qm::Close(machine_, 1);
    } catch (const qm::PlatformError& e) {
      // The throw skipped Close, so the open file is dropped here; the next read opens number 1
      // again.
      machine_.files.abandonAll();
      fault(file, 0, e.what());
      return std::nullopt;
    }
    // A file that is too short still counts and its lines are still returned, so callers must
    // bound their loops by lines.size() as well as by the expected count.
    ++files_;
    if (lines.size() < needed)
      fault(file, static_cast<long>(lines.size()),
            "holds " + std::to_string(lines.size()) + " lines; " + what + " need at least " +
                std::to_string(needed));
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].size() > kLongestLine)
        fault(file, static_cast<long>(i + 1),
              "a line of " + std::to_string(lines[i].size()) + " characters (at most " +
                  std::to_string(kLongestLine) + ")");
    return lines;
  }

  // Draws one line with DrawMacro; a fault names the file and the line.
  bool draw(const std::string& file, std::size_t index, const std::string& macro) {
    // Turning the error into a fault lets the caller go on with the picture's next line. The
    // result matters only to the portrait check, which cannot compare screens after a failed
    // drawing.
    try {
      qm::DrawMacro(machine_, macro);
      return true;
    } catch (const qm::PlatformError& e) {
      fault(file, static_cast<long>(index + 1), e.what());
      return false;
    }
  }

  void checkMenuPicture() {
    auto lines = read(kMenuPictureFile, kMenuPictureLines, "the two menu pictures");
    if (!lines) return;
    for (std::size_t first : {kEnglishMenuPictureLine, kSpanishMenuPictureLine}) {
      qm::SetTextMode(machine_);
      qm::SetHiResMode(machine_);
      // first counts from 1 and i from 0: the English picture is i = 10 to 49, the Spanish 50 to
      // 89.
      for (std::size_t i = first - 1; i < first - 1 + kMenuPictureLength && i < lines->size(); ++i)
        draw(kMenuPictureFile, i, (*lines)[i]);
      ++pictures_;
    }
  }

  void checkPictureLibrary() {
    auto lines = read(kPictureLibraryFile, kPictureLines * kEnemyPictures, "the enemy pictures");
    if (!lines) return;
    for (std::size_t n = 1; n <= kEnemyPictures; ++n) {
      qm::SetTextMode(machine_);
      qm::SetGraphicsMode(machine_);
      for (std::size_t i = (n - 1) * kPictureLines; i < n * kPictureLines && i < lines->size(); ++i)
        draw(kPictureLibraryFile, i, (*lines)[i]);
      ++pictures_;
    }
  }

  // Each entry on its own screen, as the graphic viewer shows it; a speaker portrait also twice
  // more, over screens of other colours with the pen left elsewhere, to see that it paints its
  // whole box, keeps within it, and does not lean on the pen's point or colour.
  void checkPortraitLibrary() {
    auto lines = read(kPortraitLibraryFile, kPortraitEntries, "the portrait entries");
    if (!lines) return;
    reportRepeats(kPortraitLibraryFile, *lines, kPortraitEntries, "entry");
    for (std::size_t n = 1; n <= kPortraitEntries && n <= lines->size(); ++n) {
      const std::string& macro = (*lines)[n - 1];
      ++pictures_;
      if (macro.empty()) {
        fault(kPortraitLibraryFile, static_cast<long>(n),
              "entry " + std::to_string(n) + " is empty");
        continue;
      }
      // An illustration has no box to keep to, so it is drawn once and only errors in its macro
      // count.
      if (!IsSpeakerPortrait(static_cast<int>(n))) {
        qm::SetTextMode(machine_);
        qm::SetGraphicsMode(machine_);
        qm::FillBox(machine_, 0, 0, 319, 199, 7);
        draw(kPortraitLibraryFile, n - 1, macro);
        continue;
      }
      std::array<std::vector<std::uint8_t>, 2> results;
      // The two grounds must differ: a box pixel that the portrait leaves unpainted then shows 7
      // in one result and 13 in the other.
      const std::array<int, 2> grounds = {7, 13};
      bool drawn = true;
      for (std::size_t t = 0; t < 2 && drawn; ++t) {
        qm::SetTextMode(machine_);
        qm::SetGraphicsMode(machine_);
        qm::FillBox(machine_, 0, 0, 319, 199, grounds[t]);
        // The first run's dot at (200,150) lies outside the portrait box, and the scan below
        // allows for it. The second run's dot at (17,11) lies inside, so a portrait that covers
        // its box must paint over it.
        qm::PutPixel(machine_, t == 0 ? 200 : 17, t == 0 ? 150 : 11, grounds[t] == 7 ? 9 : 12);
        drawn = draw(kPortraitLibraryFile, n - 1, macro);
        results[t] = machine_.display.screen.pixels();
      }
      // draw() has already reported the fault, and after a failed first run results[1] is still
      // empty and must not be indexed.
      if (!drawn) continue;
      std::optional<std::pair<int, int>> outside;
      for (int y = 0; y < 200 && !outside; ++y)
        for (int x = 0; x < 320 && !outside; ++x) {
          const std::size_t i = static_cast<std::size_t>(y * 320 + x);
          const bool inBox = x <= kPortraitRight && y <= kPortraitBottom;
          // Outside the box the first screen must still be ground 7, save for the dot of colour 9
          // put there before drawing. The scan goes row by row and stops at the first stray pixel,
          // so a portrait gets one such fault at most.
          const int expected = (x == 200 && y == 150) ? 9 : 7;
          if (!inBox && results[0][i] != expected) outside = std::make_pair(x, y);
        }
      if (outside)
        fault(kPortraitLibraryFile, static_cast<long>(n),
              "speaker portrait " + std::to_string(n) + " draws outside (0,0)-(" +
                  std::to_string(kPortraitRight) + "," + std::to_string(kPortraitBottom) +
                  "), at (" + std::to_string(outside->first) + "," +
                  std::to_string(outside->second) + ")");
      bool same = true;
      for (int y = 0; y <= kPortraitBottom && same; ++y)
        for (int x = 0; x <= kPortraitRight && same; ++x) {
          const std::size_t i = static_cast<std::size_t>(y * 320 + x);
          // Only the box is compared, 32 by 23 pixels; outside it the two grounds differ anyway.
          same = results[0][i] == results[1][i];
        }
      if (!same)
        fault(kPortraitLibraryFile, static_cast<long>(n),
              "speaker portrait " + std::to_string(n) +
                  " does not paint its whole box the same over any screen (it must place its "
                  "pen with BM, name its colours and cover the box)");
    }
  }

  // A passage of the story laid out in the script display's box, or an enemy's text in the
  // bestiary's box.
  void checkPassage(const std::string& file, int n, const std::string& stored) {
    ++passages_;
    const std::string passage = qm::DecodeScriptLine(stored);
    const auto at = [&](const std::string& what) {
      fault(file, n, "passage " + std::to_string(n) + ": " + what);
    };
    // The bytes are tested as stored, so the lowest one allowed is the blank's code, 32, raised by
    // the script offset. An empty line passes here and is caught by the next test.
    for (const char byte : stored)
      if (static_cast<unsigned char>(byte) < qm::kScriptOffset + 32) {
        at("holds a control character");
        return;
      }
    // Only letters and codes from 128 up count as text, so a passage of blanks, marks or digits
    // alone is reported as empty and not laid out.
    if (passage.empty() || std::none_of(passage.begin(), passage.end(), [](unsigned char c) {
          return std::isalpha(c) || c >= 128;
        })) {
      at("is empty");
      return;
    }
    const bool story = n <= kStoryPassages;
    const int width = story ? kStoryBoxWidth : kEnemyBoxWidth;
    const int rows = story ? kStoryBoxRows : kEnemyBoxRows;
    // page and row count from 1, while column is the number of characters already in the row: in a
    // story row the 35th fits and the 36th is a fault.
    int page = 1, row = 1, column = 0;
    // Each flag holds until the next "/", so a page with three long rows reports only the first of
    // them.
    bool reportedRow = false, reportedPage = false;
    for (std::size_t i = 0; i < passage.size(); ++i) {
      const char c = passage[i];
      if (story && c == '<') {
        // When "<" is the last character, substr gives an empty string rather than throwing, and
        // the size test then fails before any digit is looked at or stoi is called.
        const std::string digits = passage.substr(i + 1, 2);
        const bool twoDigits = digits.size() == 2 &&
                               std::isdigit(static_cast<unsigned char>(digits[0])) &&
                               std::isdigit(static_cast<unsigned char>(digits[1]));
        if (!twoDigits || !IsSpeakerPortrait(std::stoi(digits)))
          at("page " + std::to_string(page) + ": portrait marker \"<" + digits +
             "\" names no speaker portrait (01-14 or 41)");
        // Steps over both digits, valid or not, so a marker takes no column: from the "<" of "<07"
        // the loop goes on after the 7.
        i += 2;
      } else if (story && c == '>') {
      } else if (c == '*') {
        ++row;
        column = 0;
      } else if (c == '/') {
        ++page;
        row = 1;
        column = 0;
        reportedRow = reportedPage = false;
      } else {
        ++column;
        // Both limits are tested only when a character is placed, so a "*" at a page's end that
        // opens an empty row too many is no fault.
        if (column > width && !reportedRow) {
          at("page " + std::to_string(page) + ", row " + std::to_string(row) + ": longer than " +
             std::to_string(width) + " characters");
          reportedRow = true;
        }
        if (row > rows && !reportedPage) {
          at("page " + std::to_string(page) + ": more than " + std::to_string(rows) + " rows");
          reportedPage = true;
        }
      }
    }
    // These faults depend on whole pages, such as which one is last, so PageFaults walks the
    // passage again by itself.
    for (const std::string& f : PageFaults(passage, width, rows, story)) at(f);
  }

  void checkScript(int language) {
    const std::string file = ScriptFile(language);
    auto lines = read(file, kScriptPassages, "the passages");
    if (!lines) return;
    for (std::size_t n = 1; n <= kScriptPassages && n <= lines->size(); ++n)
      checkPassage(file, static_cast<int>(n), (*lines)[n - 1]);
    // Repeats are sought within one language's file; the two languages are not compared with each
    // other.
    reportRepeats(file, *lines, kScriptPassages, "passage");
  }

  void checkTileset(int k) {
    const std::string file = TilesetFile(k);
    const int tiles = qm::TilesetTileCount(k);
    auto lines = read(file, static_cast<std::size_t>(tiles * qm::kTileRecordLines), "its tiles");
    if (!lines) return;
    // Maps a tile's block to the first tile that had it.
    std::map<std::vector<std::int16_t>, int> seen;
    for (int t = 0; t < tiles; ++t) {
      const std::size_t first = static_cast<std::size_t>(t * qm::kTileRecordLines);
      // read() has already reported the short file. The lambda below takes lines without a bounds
      // check, so a record that is cut off must not be started.
      if (first + qm::kTileRecordLines > lines->size()) break;
      ++tiles_;
      // Read as the game reads it: a fault is the game's own message.
      long line = static_cast<long>(first);
      std::size_t next = first;
      std::vector<std::int16_t> words;
      bool good = true;
      try {
        words = qm::ReadTileRecord(qm::TilesetFileName(k), line, [&] {
                  return (*lines)[next++];
                }).block;
      } catch (const qm::PlatformError& e) {
        fault(file, line, "tile " + std::to_string(t) + ": " + e.what());
        good = false;
      }
      // After a failed read words is empty, so good must be tested before words[0] and words[1].
      if (good && (words[0] != kTileSize || words[1] != kTileSize))
        fault(file, static_cast<long>(first + 2),
              "tile " + std::to_string(t) + ": a block of " + std::to_string(words[0]) + "x" +
                  std::to_string(words[1]) + " pixels, not " + std::to_string(kTileSize) + "x" +
                  std::to_string(kTileSize));
      if (good) {
        // emplace keeps the older entry, so each later copy is reported against the first tile,
        // not against the copy before it.
        const auto [it, fresh] = seen.emplace(words, t);
        if (!fresh)
          fault(file, static_cast<long>(first + 1),
                "tile " + std::to_string(t) + " is the same as tile " + std::to_string(it->second));
      }
    }
  }

  // Lines 1 to count that stand again later in the file (empty ones are faults of their own).
  void reportRepeats(const std::string& file, const std::vector<std::string>& lines,
                     std::size_t count, const std::string& what) {
    std::map<std::string_view, std::size_t> first;
    for (std::size_t n = 1; n <= count && n <= lines.size(); ++n) {
      if (lines[n - 1].empty()) continue;
      const auto [it, fresh] = first.emplace(lines[n - 1], n);
      if (!fresh)
        fault(file, static_cast<long>(n),
              what + " " + std::to_string(n) + " is the same as " + what + " " +
                  std::to_string(it->second));
    }
  }

  void checkUnlockFile() {
    // Returning here keeps an absent unlock file from being a fault, which read() would make of
    // it.
    if (!qm::FileSize(machine_, kUnlockFile)) return;
    auto lines = read(kUnlockFile, 1, "an unlock file");
    if (!lines) return;
    for (std::size_t i = 0; i < lines->size(); ++i) {
      std::string_view code = (*lines)[i];
      while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
      while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
      // Blank lines are allowed. Only blanks are trimmed, so a tab stays part of the code and
      // spoils the match.
      if (code.empty()) continue;
      if (std::find(qm::kUnlockCodeValues.begin(), qm::kUnlockCodeValues.end(), code) ==
          qm::kUnlockCodeValues.end())
        fault(kUnlockFile, static_cast<long>(i + 1), "matches no unlock code: " + Quote(code));
    }
  }

  std::string dir_;
  // Must stand before machine_: members are built in the order they are declared, and the
  // constructor hands host_ to machine_.
  qm::HeadlessHost host_{{"", {}, {}}};
  qm::Machine machine_;
  std::vector<std::string> faults_;
  int files_ = 0, pictures_ = 0, passages_ = 0, tiles_ = 0, maps_ = 0;
};

// The result of run() is the command's exit code; a wrong number of arguments throws the usage
// text instead.
int Check(const Args& args) {
  if (args.size() != 1) throw std::invalid_argument("usage: check DIR");
  return Checker(args[0]).run();
}

// Building this object at program start enters the command in the Commands() table.
const Register kCheck("check",
                      {"DIR  read every data file of a DATA folder as the game does and list "
                       "every fault (exit 1 on any)",
                       Check});

}  // namespace
}  // namespace qmtool
