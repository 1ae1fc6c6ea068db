// One image in kitty's graphics protocol, as this program sends it: RGB pixels compressed
// with zlib (o=z) and sent in base64 chunks, placed over whole cells at the cursor, which
// stays where it is, and answered by nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace panel {

struct KittyPlacement {
  int number = 0;   // the image's own, so that it can be deleted
  int columns = 0;  // the cells it covers
  int rows = 0;
};

// rgb: width × height pixels of three bytes, row after row.
void append_kitty_image(std::string& out, std::span<const std::uint8_t> rgb, int width, int height,
                        const KittyPlacement& placement);

// Bytes in base64, as kitty's payloads are.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

}  // namespace panel
