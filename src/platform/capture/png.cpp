/*
 * Turns a picture of colour indices into a PNG with a palette of 16 colours. The screen version
 * passes its size and pixels to the general one, which has libpng build the whole file in a string
 * and only then writes it to disk.
 */
#include "platform/capture/png.h"

#include <png.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

namespace qm {

void WritePng(const std::filesystem::path& path, const Screen& screen) {
  WritePng(path, screen.width(), screen.height(), screen.pixels());
}

void WritePng(const std::filesystem::path& path, int w, int h,
              const std::vector<std::uint8_t>& indices) {
  // The sides are widened before they are multiplied, so the product does not overflow int.
  if (w <= 0 || h <= 0 ||
      indices.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    throw std::invalid_argument("a picture whose pixels do not match its size");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot make a PNG");
  }
  // Indexed colour with the VGA palette: small files, and the same bytes for the same screen.
  std::vector<png_color> palette(16);
  // Each colour is packed as 0xRRGGBB, and the cast keeps the low byte: 0xAA5500 gives AA, 55 and
  // 00.
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i].red = static_cast<png_byte>(kVgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kVgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kVgaPalette[i]);
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(h));
  std::vector<png_byte> data(indices.begin(), indices.end());
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = data.data() + y * static_cast<std::size_t>(w);
  // libpng reports an error by jumping back here with a non-zero result; both structs are released
  // before the throw.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot make a PNG of " + path.string());
  }
  // The file is made in memory and written whole, as every file is (files.h).
  std::string bytes;
  png_set_write_fn(
      png, &bytes,
      [](png_structp writer, png_bytep chunk, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(writer))
            ->append(reinterpret_cast<char*>(chunk), size);
      },
      nullptr);
  // A depth of 8 bits matches data, which holds one byte for each pixel.
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), 16);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The structs are already released, so a throw from here leaks neither.
  WriteWholeFile(path, bytes);
}

}  // namespace qm
