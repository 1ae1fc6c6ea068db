// The phosphors of monochrome monitors: the colour a lit pixel glows in; dark is black.
#pragma once

#include <array>
#include <cstdint>

namespace panel {

enum class Phosphor : std::uint8_t { White, Green, Amber };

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
