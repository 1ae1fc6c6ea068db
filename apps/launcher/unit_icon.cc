#include "apps/launcher/unit_icon.h"

#include <algorithm>
#include <memory>

#include "apps/launcher/framebuffer_view.h"
#include "figures/emblems.h"

namespace panel {
namespace {

// The ring and its letter as the status screen's left emblem stands: ring at (75, 4), letter
// at (87, 11).
constexpr Point kRingAt{75, 4};
constexpr int kRingSize = 43;

}  // namespace

ArgbImage unit_icon(int size, Rgb lit) {
  const auto fb = std::make_unique<Framebuffer>();
  draw_unit_ring(*fb, UnitRing::LargeRing, kRingAt.x, kRingAt.y);
  const Point letter = letter_placement(UnitLetter::A).status_left;
  draw_unit_letter(*fb, UnitLetter::A, letter.x, letter.y);
  const ScreenView view = framebuffer_view(*fb);

  const int scale = std::max(1, size / (kRingSize + 2));
  const int margin = (size - kRingSize * scale) / 2;
  const std::uint32_t on =
      0xFF000000u | std::uint32_t{lit.r} << 16 | std::uint32_t{lit.g} << 8 | lit.b;
  const auto side = static_cast<std::size_t>(size);
  ArgbImage icon{size, size, std::vector<std::uint32_t>(side * side, 0xFF000000u)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int rx = x - margin;
      const int ry = y - margin;
      if (rx < 0 || ry < 0 || rx >= kRingSize * scale || ry >= kRingSize * scale) continue;
      if (view.pixel(kRingAt.x + rx / scale, kRingAt.y + ry / scale)) {
        icon.pixels[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)] = on;
      }
    }
  }
  return icon;
}

}  // namespace panel
