// Placeholder: the glyph-table generator is being written.
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ofstream out(argv[2]);
  out << "#include \"platform/screen.h\"\nnamespace qm {\n"
         "const std::array<std::array<std::uint8_t, 16>, 256>& Font8x16() { static "
         "std::array<std::array<std::uint8_t, 16>, 256> f{}; return f; }\n"
         "const std::array<std::array<std::uint8_t, 8>, 256>& Font8x8() { static "
         "std::array<std::array<std::uint8_t, 8>, 256> f{}; return f; }\n}\n";
  return 0;
}
