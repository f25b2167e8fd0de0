// Placeholder: the file services are being written.
#include "platform/files.h"

#include "platform/machine.h"

namespace qm {

struct OpenFile {};

Files::Files(std::filesystem::path gameDir) : gameDir_(std::move(gameDir)) {}
Files::~Files() = default;
std::filesystem::path Files::resolve(std::string_view dosName) const {
  return gameDir_ / std::string(dosName);
}
void Files::abandonAll() {}

void OpenForInput(Machine&, std::string_view, int) {}
void OpenForOutput(Machine&, std::string_view, int) {}
void OpenOrCreate(Machine&, std::string_view, int) {}
std::string ReadLine(Machine&, int) {
  return "";
}
bool AtEnd(Machine&, int) {
  return true;
}
long FileLength(Machine&, int) {
  return 0;
}
void WriteLine(Machine&, int, std::string_view) {}
void Close(Machine&, int) {}
void DeleteFile(Machine&, std::string_view) {}
std::optional<std::uintmax_t> FileSize(Machine&, std::string_view) {
  return std::nullopt;
}
double Rng::next() {
  return 0.5;
}
double Random(Machine& m) {
  return m.rng.next();
}
std::uint32_t SeedFromTimeOfDay() {
  return 1;
}
void ChainTo(Machine&, std::string_view name) {
  throw ProgramEnd{ProgramEnd::Kind::HandOff, std::string(name)};
}

}  // namespace qm
