// Reads a PNG back the way any viewer would, into one 8-bit gray byte a pixel.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace panel::testing {

struct GrayImage {
  bool read = false;
  std::string error;
  png_uint_32 file_format = 0;  // PNG_FORMAT_GRAY for a plain grayscale file
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row after row

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

inline GrayImage read_gray_png(const std::string& path) {
  GrayImage result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    result.error = image.message;
    return result;
  }
  result.file_format = image.format;
  image.format = PNG_FORMAT_GRAY;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) == 0) {
    result.error = image.message;
    png_image_free(&image);
    return result;
  }
  result.read = true;
  return result;
}

}  // namespace panel::testing
