// The colours the phosphors of monochrome monitors glow in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/display_choices.h"

namespace panel {

struct Rgb {
  std::uint8_t r, g, b;
};

// clang-format off
inline constexpr std::array<Rgb, 3> kPhosphorColors{{
  {0xFF, 0xFF, 0xFF},  // White: a paper-white tube
  {0x33, 0xFF, 0x33},  // Green: P1
  {0xFF, 0xB0, 0x00},  // Amber: P3
}};
// clang-format on

constexpr Rgb lit_color(Phosphor p) {
  return kPhosphorColors[static_cast<std::size_t>(p)];
}

}  // namespace panel
