// Writes the programs' icon as PNG files for the desktop's icon theme:
//   make_icons FOLDER SIZE...   writes FOLDER/SIZExSIZE/apps/mp701e.png for each SIZE
#include <png.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "apps/icon/unit_icon.h"

namespace {

bool write_png(const std::filesystem::path& path, const panel::IconImage& icon) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(icon.size);
  image.height = static_cast<png_uint_32>(icon.size);
  image.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, icon.rgba.data(), 0, nullptr);
  if (ok == 0) std::fprintf(stderr, "make_icons: %s: %s\n", path.c_str(), image.message);
  return ok != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons FOLDER SIZE...\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    int size = 0;
    const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
    if (error != std::errc{} || end != arg.data() + arg.size() || size < 16 || size > 1024) {
      std::fprintf(stderr, "make_icons: size %s is not 16 to 1024\n", argv[i]);
      return 2;
    }
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = folder / square / "apps";
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    if (made) {
      std::fprintf(stderr, "make_icons: %s: %s\n", dir.c_str(), made.message().c_str());
      return 1;
    }
    if (!write_png(dir / "mp701e.png", panel::unit_icon(panel::UnitLetter::A, size))) return 1;
  }
  return 0;
}
