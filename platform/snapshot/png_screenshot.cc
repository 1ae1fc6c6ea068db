#include "platform/snapshot/png_screenshot.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/snapshot/replace_file.h"

namespace panel {
namespace {

constexpr std::uint8_t kLit = 255;
constexpr std::uint8_t kDark = 0;

std::vector<std::uint8_t> gray_pixels(const ScreenView& view) {
  std::vector<std::uint8_t> gray;
  gray.reserve(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) gray.push_back(view.pixel(x, y) ? kLit : kDark);
  }
  return gray;
}

}  // namespace

WriteOutcome write_png_screenshot(const ScreenView& view, const std::string& path) {
  const std::vector<std::uint8_t> gray = gray_pixels(view);
  return replace_file(path, [&](std::FILE* file) -> std::string {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(view.width);
    image.height = static_cast<png_uint_32>(view.height);
    image.format = PNG_FORMAT_GRAY;
    const bool written =
        png_image_write_to_stdio(&image, file, 0, gray.data(), view.width, nullptr) != 0;
    std::string reason = written ? "" : image.message;
    png_image_free(&image);
    return reason;
  });
}

}  // namespace panel
