// Small readers of display memory for the core tests: lit pixels in a rectangle and the pixels
// two pictures disagree on.
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <ostream>
#include <vector>

#include "display/framebuffer.h"

namespace panel::testing {

struct Pixel {
  int x, y;
  friend auto operator<=>(const Pixel&, const Pixel&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << '(' << p.x << ',' << p.y << ')';
  }
};

// Both corners included.
struct Rect {
  int x1, y1, x2, y2;
  bool contains(Pixel p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
  int area() const { return (x2 - x1 + 1) * (y2 - y1 + 1); }
  friend bool operator==(const Rect&, const Rect&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "x " << r.x1 << ".." << r.x2 << ", y " << r.y1 << ".." << r.y2;
  }
};

// Every displayed pixel of the variant.
inline constexpr Rect kWholeScreen{0, 0, kDisplay.width - 1, kDisplay.height - 1};

// Places on the status screen.
inline constexpr Rect kWarningArea{80, 121, 215, 176};  // where the critical warning flashes
inline constexpr Rect kHeatColumn{446, 74, 461, 227};   // below the "Temp" label
inline constexpr Rect kRangeColumn{532, 74, 547, 227};  // below the "R(M)" label

// Pixels in row order, then column order.
inline std::vector<Pixel> lit_pixels(const Framebuffer& fb, Rect r = kWholeScreen) {
  std::vector<Pixel> out;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      if (fb.pixel(x, y)) out.push_back({x, y});
    }
  }
  return out;
}

inline int count_lit(const Framebuffer& fb, Rect r = kWholeScreen) {
  int n = 0;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) n += fb.pixel(x, y) ? 1 : 0;
  }
  return n;
}

// The pixels of r that differ between a and b, in row order. Whole bytes that agree are
// skipped, so comparing full screens stays cheap.
inline std::vector<Pixel> changed_pixels(const Framebuffer& a, const Framebuffer& b,
                                         Rect r = kWholeScreen) {
  std::vector<Pixel> out;
  for (int y = r.y1; y <= r.y2; ++y) {
    const auto row = a.memory().data() + row_offset(y);
    const auto other = b.memory().data() + row_offset(y);
    for (int byte = r.x1 >> 3; byte <= r.x2 >> 3; ++byte) {
      if (row[byte] == other[byte]) continue;
      for (int x = std::max(byte * 8, r.x1); x <= std::min(byte * 8 + 7, r.x2); ++x) {
        if (a.pixel(x, y) != b.pixel(x, y)) out.push_back({x, y});
      }
    }
  }
  return out;
}

// Every pixel of r, in row order: what changed_pixels gives when all of r flips.
inline std::vector<Pixel> all_pixels(Rect r) {
  std::vector<Pixel> out;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) out.push_back({x, y});
  }
  return out;
}

// The smallest rectangle holding every pixel; meaningless for an empty list.
inline Rect bounds(const std::vector<Pixel>& pixels) {
  Rect r{pixels.front().x, pixels.front().y, pixels.front().x, pixels.front().y};
  for (const Pixel& p : pixels) {
    r = {std::min(r.x1, p.x), std::min(r.y1, p.y), std::max(r.x2, p.x), std::max(r.y2, p.y)};
  }
  return r;
}

inline bool all_inside(const std::vector<Pixel>& pixels, Rect r) {
  return std::all_of(pixels.begin(), pixels.end(), [&](Pixel p) { return r.contains(p); });
}

// Turns on every bit of the display memory the picture uses, as an inverted area would.
inline void fill_all(Framebuffer& fb) {
  std::ranges::fill(fb.memory(), std::uint8_t{0xFF});
}

}  // namespace panel::testing
