// One image in kitty's graphics protocol, as this program sends it: a PNG of two colours, one
// bit a pixel (black and the lit colour), sent in base64 chunks, placed over whole cells at the
// cursor, which stays where it is, and answered by nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/phosphor.h"
#include "platform/terminal/canvases/lit_picture.h"

namespace panel {

struct KittyPlacement {
  int number = 0;   // the image's own, so that it can be deleted
  int columns = 0;  // the cells it covers
  int rows = 0;
};

void append_kitty_image(std::string& out, const BitRows& image, Rgb lit,
                        const KittyPlacement& placement);

// image as a PNG file of a palette of two, black and lit.
void append_two_colour_png(std::string& out, const BitRows& image, Rgb lit);

// Bytes in base64, as kitty's payloads are.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

}  // namespace panel
