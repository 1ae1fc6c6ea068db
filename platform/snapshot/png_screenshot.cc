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

// Encoded whole in memory first, so that the file is written in one go like the dump.
WriteOutcome encoded(int width, int height, png_uint_32 format,
                     const std::vector<std::uint8_t>& pixels, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> bytes;
  bool ok =
      png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, nullptr) != 0;
  if (ok) {
    bytes.resize(size);
    ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), stride,
                                   nullptr) != 0;
    bytes.resize(size);
  }
  const std::string reason = ok ? "" : image.message;
  png_image_free(&image);
  if (!ok) return {"cannot write " + path + ": " + reason};
  return write_output(path, bytes);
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
  return encoded(view.width, view.height, white ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB, pixels, path);
}

WriteOutcome write_png_rgb(int width, int height, std::span<const std::uint32_t> argb,
                           const std::string& path) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(argb.size() * 3);
  for (const std::uint32_t word : argb) {
    pixels.push_back(static_cast<std::uint8_t>(word >> 16));
    pixels.push_back(static_cast<std::uint8_t>(word >> 8));
    pixels.push_back(static_cast<std::uint8_t>(word));
  }
  return encoded(width, height, PNG_FORMAT_RGB, pixels, path);
}

}  // namespace panel
