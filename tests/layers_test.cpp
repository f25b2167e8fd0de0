// The layers of the source tree and what each may include (docs/design.md draws the map): the
// launcher over the subsystems, the subsystems over the game core, the core over the machine,
// the machine over the host interface; the hosts beside the machine, reached from the programs
// (app/) alone. The build refuses an include against the map (each library sees only the
// headers of what it links); this test states the map, and keeps SDL and Emscripten's headers
// to their hosts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace qm::layers_test {
namespace {
namespace fs = std::filesystem;

// Each folder of src/ and the folders its files may include besides its own.
const std::map<std::string, std::set<std::string>>& Layers() {
  static const std::map<std::string, std::set<std::string>> layers = {
      {"app", {"launcher", "module", "core", "platform", "platform/host"}},  // the programs
      {"module", {"viewers", "saves", "sound", "core", "platform"}},
      {"launcher", {"menus", "saves", "sound", "viewers", "core", "platform"}},
      {"menus", {"saves", "sound", "core", "platform"}},
      {"viewers", {"sound", "core", "platform"}},
      {"saves", {"core", "platform"}},
      {"sound", {"core", "platform"}},
      {"core", {"platform"}},
      {"platform", {}},
      {"platform/capture", {"platform"}},
      {"platform/host", {"platform", "platform/capture"}},
  };
  return layers;
}

fs::path SourceRoot() {
  return fs::path(QM_TEST_DIR) / ".." / "src";
}

std::string FolderOf(const fs::path& file) {
  const fs::path folder = fs::relative(file, SourceRoot()).parent_path();
  return folder.empty() ? "." : folder.generic_string();
}

// The folder a quoted include names ("platform/host/sdl_host.h" is in platform/host).
std::string FolderOfInclude(const std::string& name) {
  const fs::path folder = fs::path(name).parent_path();
  return folder.empty() ? "." : folder.generic_string();
}

struct Include {
  std::string file;
  int line;
  std::string name;
  bool angled;
};

std::vector<Include> IncludesOfTree() {
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(SourceRoot())) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (std::regex_search(text, m, include))
        found.push_back({entry.path().string(), line, m[2], m[1] == "<"});
    }
  }
  return found;
}

TEST(Layers, EveryIncludeFollowsTheArrows) {
  const std::vector<Include> includes = IncludesOfTree();
  ASSERT_GT(includes.size(), 100u) << "the source tree was not found at " << SourceRoot();
  for (const Include& inc : includes) {
    const std::string from = FolderOf(inc.file);
    const auto layer = Layers().find(from);
    ASSERT_NE(layer, Layers().end()) << "a folder the map does not know: " << from;
    if (inc.angled) {
      // SDL belongs to the SDL host alone, and Emscripten to the web host.
      if (inc.name.rfind("SDL", 0) == 0 || inc.name.rfind("emscripten", 0) == 0) {
        EXPECT_EQ(from, "platform/host") << inc.file << ":" << inc.line << " includes " << inc.name;
      }
      continue;
    }
    const std::string to = FolderOfInclude(inc.name);
    if (to == from) continue;
    EXPECT_TRUE(layer->second.count(to) == 1)
        << inc.file << ":" << inc.line << " (" << from << ") may not include " << inc.name;
  }
}

// The map itself runs one way: no folder reaches back to itself.
TEST(Layers, TheMapHasNoCycle) {
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::function<bool(const std::string&)> acyclic = [&](const std::string& folder) {
    if (state[folder] == 1) return false;
    if (state[folder] == 2) return true;
    state[folder] = 1;
    const auto layer = Layers().find(folder);
    if (layer != Layers().end())
      for (const std::string& next : layer->second)
        if (!acyclic(next)) return false;
    state[folder] = 2;
    return true;
  };
  for (const auto& [folder, allowed] : Layers()) EXPECT_TRUE(acyclic(folder)) << folder;
}

}  // namespace
}  // namespace qm::layers_test
