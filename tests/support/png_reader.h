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

// The file's pixels in format, row after row, into pixels; the width and height, or an error.
inline bool read_png_as(const std::string& path, png_uint_32 format, int& width, int& height,
                        std::vector<std::uint8_t>& pixels, std::string& error,
                        png_uint_32* file_format = nullptr) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = image.message;
    return false;
  }
  if (file_format != nullptr) *file_format = image.format;
  image.format = format;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

inline GrayImage read_gray_png(const std::string& path) {
  GrayImage result;
  result.read = read_png_as(path, PNG_FORMAT_GRAY, result.width, result.height, result.pixels,
                            result.error, &result.file_format);
  return result;
}

// A colour PNG (the tube's screenshot) as words of 0xRRGGBB, to set beside a picture of the
// screen.
struct RgbImage {
  bool read = false;
  std::string error;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // row after row

  std::uint32_t at(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)];
  }
};

inline RgbImage read_rgb_png(const std::string& path) {
  RgbImage result;
  std::vector<std::uint8_t> bytes;
  result.read = read_png_as(path, PNG_FORMAT_RGB, result.width, result.height, bytes, result.error);
  result.rgb.reserve(bytes.size() / 3);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    result.rgb.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                         bytes[i + 2]);
  }
  return result;
}

}  // namespace panel::testing
