// qm_icon: makes the game's icon from a screenshot of the title's logo: the square of SIZE pixels
// at (X, Y), centred on a transparent square of CANVAS pixels, enlarged FACTOR times by whole
// pixels. The black around the logo (black reached from the square's edge) becomes transparent.
//   qm_icon SHOT.png X Y SIZE CANVAS FACTOR OUT.png
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// The index of (column, row) in a picture of `stride` pixels a row (all of them at least 0).
std::size_t At(int row, int stride, int column) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(stride) +
         static_cast<std::size_t>(column);
}

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: qm_icon SHOT.png X Y SIZE CANVAS FACTOR OUT.png\n");
    return 2;
  }
  const int left = std::atoi(argv[2]), top = std::atoi(argv[3]), size = std::atoi(argv[4]),
            canvas = std::atoi(argv[5]), factor = std::atoi(argv[6]);
  png_image in{};
  in.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&in, argv[1])) {
    std::fprintf(stderr, "qm_icon: %s: %s\n", argv[1], in.message);
    return 1;
  }
  in.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> shot(PNG_IMAGE_SIZE(in));
  if (!png_image_finish_read(&in, nullptr, shot.data(), 0, nullptr)) {
    std::fprintf(stderr, "qm_icon: %s: %s\n", argv[1], in.message);
    return 1;
  }
  const int w = static_cast<int>(in.width), h = static_cast<int>(in.height);
  if (size <= 0 || canvas < size || factor <= 0 || left < 0 || top < 0 || left + size > w ||
      top + size > h) {
    std::fprintf(stderr, "qm_icon: the square lies outside the %dx%d picture\n", w, h);
    return 1;
  }
  // The background: black pixels that the square's edge reaches through black.
  std::vector<char> clear(At(size, size, 0), 0);
  auto black = [&](int x, int y) {
    const png_byte* px = &shot[At(top + y, w, left + x) * 4];
    return px[0] == 0 && px[1] == 0 && px[2] == 0;
  };
  std::vector<std::pair<int, int>> todo;
  for (int i = 0; i < size; ++i)
    for (auto [x, y] : {std::pair{i, 0}, {i, size - 1}, {0, i}, {size - 1, i}})
      todo.push_back({x, y});
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (x < 0 || y < 0 || x >= size || y >= size) continue;
    char& c = clear[At(y, size, x)];
    if (c || !black(x, y)) continue;
    c = 1;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  const int side = canvas * factor, border = (canvas - size) / 2;
  std::vector<png_byte> icon(At(side, side, 0) * 4, 0);  // transparent
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int sx = x / factor - border, sy = y / factor - border;
      if (sx < 0 || sy < 0 || sx >= size || sy >= size) continue;
      if (clear[At(sy, size, sx)]) continue;
      for (std::size_t c = 0; c < 4; ++c)
        icon[At(y, side, x) * 4 + c] = shot[At(top + sy, w, left + sx) * 4 + c];
    }
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(side);
  out.height = static_cast<png_uint_32>(side);
  out.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&out, argv[7], 0, icon.data(), 0, nullptr)) {
    std::fprintf(stderr, "qm_icon: %s: %s\n", argv[7], out.message);
    return 1;
  }
  return 0;
}
