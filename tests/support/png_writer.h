// Writes a picture a test made, gray or colour, as a PNG any viewer opens.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace panel::testing {

// pixels: row after row, one byte a pixel for PNG_FORMAT_GRAY, three for PNG_FORMAT_RGB.
inline bool write_png(const std::string& path, int width, int height, png_uint_32 format,
                      const std::vector<std::uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  if (pixels.size() != PNG_IMAGE_SIZE(image)) return false;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace panel::testing
