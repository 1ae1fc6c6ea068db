// Display memory turned into the window's pixels, a row at a time.
#pragma once

#include <cstdint>
#include <span>

#include "platform/phosphor.h"
#include "platform/screen_view.h"

namespace panel {

// 0xAARRGGBB, as SDL's ARGB8888 holds it in a 32-bit word.
constexpr std::uint32_t argb(Rgb c) {
  return 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}
inline constexpr std::uint32_t kDarkArgb = 0xFF000000u;

// One picture row into width words: lit pixels in the phosphor's colour, dark ones black.
void decode_row(const ScreenView& view, int y, std::uint32_t lit, std::span<std::uint32_t> out);

}  // namespace panel
