#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/display_choices.h"
#include "platform/phosphor.h"
#include "platform/screen_view.h"
#include "platform/writing/write_outcome.h"

namespace panel {

// The whole picture as an 8-bit grayscale PNG: lit pixels 255, dark ones 0. Eight bits rather
// than one so that every reader gets plain bytes, with no bit order to agree on.
WriteOutcome write_png_screenshot(const ScreenView& view, const std::string& path);

// The picture as it was seen: a white phosphor as above, a coloured one as 8-bit RGB, lit
// pixels in its colour, dark ones black.
WriteOutcome write_png_screenshot(const ScreenView& view, const std::string& path,
                                  Phosphor phosphor);

// whole is all of display memory; a framed picture blends its lit and dark pixels where the
// rows do not scale by a whole number, as the window does.
WriteOutcome write_png_screenshot(const ScreenView& whole, const std::string& path,
                                  Phosphor phosphor, ShotFraming framing);

// A picture of width x height words of 0xAARRGGBB, row after row, as 8-bit RGB.
WriteOutcome write_png_rgb(int width, int height, std::span<const std::uint32_t> argb,
                           const std::string& path);

}  // namespace panel
