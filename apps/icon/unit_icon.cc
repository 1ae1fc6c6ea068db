#include "apps/icon/unit_icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "display/framebuffer.h"

namespace panel {
namespace {

// The figures' pixels the icon is made of: the large ring (43 x 43) with a margin.
constexpr int kCanvas = 48;
constexpr int kRingAt = 2;
// Where the status screen puts its left ring; the letters are placed against it.
constexpr Point kStatusRing{75, 4};

using Canvas = std::array<std::array<bool, kCanvas>, kCanvas>;

Canvas draw_emblem(UnitLetter letter) {
  auto fb = std::make_unique<Framebuffer>();
  const Point at = letter_placement(letter).status_left;
  draw_unit_ring(*fb, UnitRing::LargeRing, kRingAt, kRingAt);
  draw_unit_letter(*fb, letter, static_cast<std::int16_t>(at.x - kStatusRing.x + kRingAt),
                   static_cast<std::int16_t>(at.y - kStatusRing.y + kRingAt));
  Canvas lit{};
  for (int y = 0; y < kCanvas; ++y) {
    for (int x = 0; x < kCanvas; ++x)
      lit[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = fb->pixel(x, y);
  }
  return lit;
}

// How much of the icon pixel [x0, x1) x [y0, y1), in canvas pixels, is lit.
double lit_share(const Canvas& lit, double x0, double x1, double y0, double y1) {
  double area = 0;
  for (int y = static_cast<int>(y0); y < kCanvas && y < y1; ++y) {
    const double h = std::min(y1, y + 1.0) - std::max(y0, double(y));
    for (int x = static_cast<int>(x0); x < kCanvas && x < x1; ++x) {
      if (!lit[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) continue;
      area += h * (std::min(x1, x + 1.0) - std::max(x0, double(x)));
    }
  }
  return area / ((x1 - x0) * (y1 - y0));
}

// Coverage of the icon pixel by the rounded square, with a pixel's width of soft edge.
double inside_share(int x, int y, int size) {
  const double radius = size / 8.0;
  const double cx = std::clamp(x + 0.5, radius, size - radius);
  const double cy = std::clamp(y + 0.5, radius, size - radius);
  const double out = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius;
  return std::clamp(0.5 - out, 0.0, 1.0);
}

std::uint8_t channel(double share, std::uint8_t full) {
  return static_cast<std::uint8_t>(std::lround(share * full));
}

}  // namespace

IconImage unit_icon(UnitLetter letter, int size, Rgb lit) {
  const Canvas emblem = draw_emblem(letter);
  IconImage icon{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size * size) * 4)};
  const double step = double(kCanvas) / size;
  auto out = icon.rgba.begin();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double share = lit_share(emblem, x * step, (x + 1) * step, y * step, (y + 1) * step);
      *out++ = channel(share, lit.r);
      *out++ = channel(share, lit.g);
      *out++ = channel(share, lit.b);
      *out++ = channel(inside_share(x, y, size), 0xFF);
    }
  }
  return icon;
}

}  // namespace panel
