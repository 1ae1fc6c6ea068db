#include "platform/snapshot/png_screenshot.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/snapshot/output_file.h"

namespace panel {
namespace {

constexpr std::uint8_t kDark = 0;

// One pixel's bytes, lit or dark, in the file's format: one gray byte, or red, green, blue.
std::vector<std::uint8_t> image_pixels(const ScreenView& view, std::span<const std::uint8_t> lit) {
  const std::size_t channels = lit.size();
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height) *
                 channels);
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      if (view.pixel(x, y)) {
        pixels.insert(pixels.end(), lit.begin(), lit.end());
      } else {
        pixels.insert(pixels.end(), channels, kDark);
      }
    }
  }
  return pixels;
}

}  // namespace

WriteOutcome write_png_screenshot(const ScreenView& view, const std::string& path) {
  return write_png_screenshot(view, path, Phosphor::White);
}

WriteOutcome write_png_screenshot(const ScreenView& view, const std::string& path,
                                  Phosphor phosphor) {
  const Rgb glow = lit_color(phosphor);
  // White stays a grayscale file, byte for byte what it always was.
  const std::array<std::uint8_t, 1> gray{255};
  const std::array<std::uint8_t, 3> rgb{glow.r, glow.g, glow.b};
  const bool white = phosphor == Phosphor::White;
  const std::vector<std::uint8_t> pixels =
      white ? image_pixels(view, gray) : image_pixels(view, rgb);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(view.width);
  image.height = static_cast<png_uint_32>(view.height);
  image.format = white ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  // Encoded whole in memory first, so that the file is written in one go like the dump.
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> encoded;
  bool ok =
      png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, nullptr) != 0;
  if (ok) {
    encoded.resize(size);
    ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), stride,
                                   nullptr) != 0;
    encoded.resize(size);
  }
  const std::string reason = ok ? "" : image.message;
  png_image_free(&image);
  if (!ok) return {"cannot write " + path + ": " + reason};
  return write_output(path, encoded);
}

}  // namespace panel
