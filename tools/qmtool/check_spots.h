// The map module's maps against the story index and the figures, as `qmtool check` reports them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace qmtool {

// The module finds its files in the DATA folder of its game folder: a temporary game folder
// whose DATA is the folder given, removed with the object.
class DataGameFolder {
 public:
  explicit DataGameFolder(const std::string& dir);
  ~DataGameFolder();
  DataGameFolder(const DataGameFolder&) = delete;
  DataGameFolder& operator=(const DataGameFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

using FaultSink = std::function<void(const std::string& file, long line, const std::string& what)>;

// Reads the story index, the figures and every map of the DATA folder `dir` as the map module
// reads them and reports each fault of a map or of its spots, naming the file and the line.
// Returns the number of maps read.
int CheckMapSpots(const std::string& dir, const FaultSink& fault);

}  // namespace qmtool
