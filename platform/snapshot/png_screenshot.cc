#include "platform/snapshot/png_screenshot.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/snapshot/output_file.h"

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
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(view.width);
  image.height = static_cast<png_uint_32>(view.height);
  image.format = PNG_FORMAT_GRAY;
  // Encoded whole in memory first, so that the file is written in one go like the dump.
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> encoded;
  bool ok =
      png_image_write_to_memory(&image, nullptr, &size, 0, gray.data(), view.width, nullptr) != 0;
  if (ok) {
    encoded.resize(size);
    ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, gray.data(), view.width,
                                   nullptr) != 0;
    encoded.resize(size);
  }
  const std::string reason = ok ? "" : image.message;
  png_image_free(&image);
  if (!ok) return {"cannot write " + path + ": " + reason};
  return write_output(path, encoded);
}

}  // namespace panel
