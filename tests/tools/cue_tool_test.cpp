// qmtool cue: a preview of a cue as the player hears it in the menu and the sound test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qm::cue_tool_test {
namespace {
namespace fs = std::filesystem;

// The samples of the WAV that `qmtool cue ARGS -o FILE` writes.
std::vector<std::int16_t> CueSamples(const std::string& args) {
  const fs::path wav =
      fs::temp_directory_path() / ("qmtool-cue-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(std::hash<std::string>{}(args)) + ".wav");
  const std::string command =
      std::string("'") + QM_QMTOOL + "' cue " + args + " -o '" + wav.string() + "' > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(wav, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  fs::remove(wav);
  const std::string data = bytes.str().substr(std::min<std::size_t>(44, bytes.str().size()));
  std::vector<std::int16_t> samples(data.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(data[2 * i]) |
                                           static_cast<unsigned char>(data[2 * i + 1]) << 8);
  return samples;
}

long Silent(const std::vector<std::int16_t>& samples) {
  return std::count(samples.begin(), samples.end(), std::int16_t{0});
}

// Cue 23 ("o3l8c") names no articulation: in the menu it sounds legato, its eighth note at tempo
// 120 (12,000 samples) sounding whole, then the cue's closing 64th-note rest (1,500 samples); in
// a fresh program's state the same note is normal, an eighth of it silent.
TEST(CueTool, PlaysACueInTheMenusMusicStateUnlessAskedForAFreshOne) {
  const std::vector<std::int16_t> menu = CueSamples("23");
  const std::vector<std::int16_t> fresh = CueSamples("23 --fresh");
  ASSERT_EQ(menu.size(), 13500u);
  ASSERT_EQ(fresh.size(), 13500u);
  EXPECT_NEAR(static_cast<double>(Silent(menu)), 1500,
              40);  // a square wave crosses zero now and then
  EXPECT_NEAR(static_cast<double>(Silent(fresh)), 1500 + 1500, 40);
}

}  // namespace
}  // namespace qm::cue_tool_test
