/*
 * Rasterises lines into display memory with an integer error term, one read-modify-write per
 * pixel. draw_line picks a rasterise instance for the operation once, so the pixel loop makes no
 * run-time choice of operation. The pen is a linear word offset plus a screen-order mask; plot
 * maps the offset and swaps the mask's bytes only at the access, which lets a row step be plus or
 * minus 80 in either variant.
 */
#include "display/line.h"

#include <utility>

namespace panel {
namespace {

constexpr std::uint16_t rotate_right(std::uint16_t mask) {
  return static_cast<std::uint16_t>((mask >> 1) | (mask << 15));
}

template <RasterOp Op>
[[gnu::always_inline]] inline void plot(Framebuffer& fb, std::uint16_t linear, std::uint16_t mask) {
  const std::uint16_t at = map_linear_offset(linear);
  const std::uint16_t applied = exchange_bytes(mask);
  const std::uint16_t word = fb.read_word(at);
  if constexpr (Op == RasterOp::Clear) {
    // Clear's mask arrives complemented, so the AND drops one pixel and keeps the other fifteen.
    fb.write_word(at, word & applied);
  } else if constexpr (Op == RasterOp::Set) {
    fb.write_word(at, word | applied);
  } else {
    fb.write_word(at, word ^ applied);
  }
}

// The pen leaves its word when the pixel's own bit wraps from bit 0 to bit 15: the single 1 of
// Set and Invert, the single 0 of Clear.
template <RasterOp Op>
[[gnu::always_inline]] inline void step_right(std::uint16_t& linear, std::uint16_t& mask) {
  mask = rotate_right(mask);
  constexpr std::uint16_t kWrapped = Op == RasterOp::Clear ? 0x7FFF : 0x8000;
  if (mask == kWrapped) linear = static_cast<std::uint16_t>(linear + 2);
}

template <RasterOp Op>
void rasterise(Framebuffer& fb, int x1, int y1, int x2, int y2) {
  // Drawing runs left to right, so exchanged end points give the same pixels and no step to the
  // left is needed.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  int d = y2 - y1;
  int row_step = kBytesPerRow;
  if (d < 0) {
    row_step = -kBytesPerRow;
    d = -d;
  }

  PixelWord pen = pixel_word(x1, y1);
  std::uint16_t linear = pen.offset;
  std::uint16_t mask = pen.mask;
  // Clear carries 0x7FFF rotated to the pixel: a single zero bit marks it.
  if constexpr (Op == RasterOp::Clear) mask = static_cast<std::uint16_t>(~mask);
  plot<Op>(fb, linear, mask);

  if (dx >= d) {
    // The start is about minus half the length, and a sum of zero already steps: dx 4 with d 2
    // starts at -2, so the row changes at the first and third steps. For dx 1 the shift would give
    // 0 and a flat line would change row, hence -dx.
    int error = dx > 1 ? -(dx >> 1) : -dx;
    for (int i = 0; i < dx; ++i) {
      error += d;
      if (error >= 0) {
        error -= dx;
        linear = static_cast<std::uint16_t>(linear + row_step);
      }
      step_right<Op>(linear, mask);
      plot<Op>(fb, linear, mask);
    }
  } else {
    int error = d > 1 ? -(d >> 1) : -d;
    for (int i = 0; i < d; ++i) {
      error += dx;
      if (error >= 0) {
        error -= d;
        step_right<Op>(linear, mask);
      }
      linear = static_cast<std::uint16_t>(linear + row_step);
      plot<Op>(fb, linear, mask);
    }
  }
}

}  // namespace

void draw_line(Framebuffer& fb, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               RasterOp op) {
  switch (op) {
    case RasterOp::Clear:
      rasterise<RasterOp::Clear>(fb, x1, y1, x2, y2);
      break;
    case RasterOp::Set:
      rasterise<RasterOp::Set>(fb, x1, y1, x2, y2);
      break;
    case RasterOp::Invert:
      rasterise<RasterOp::Invert>(fb, x1, y1, x2, y2);
      break;
  }
}

void set_pixel(Framebuffer& fb, std::int16_t x, std::int16_t y) {
  const PixelWord pw = pixel_word(x, y);
  const std::uint16_t at = map_linear_offset(pw.offset);
  fb.write_word(at, fb.read_word(at) | exchange_bytes(pw.mask));
}

void invert_band(Framebuffer& fb, std::int16_t x1, std::int16_t top, std::int16_t x2,
                 std::int16_t rows) {
  int i = 0;
  do {
    const auto y = static_cast<std::int16_t>(top + i);
    // A row flips each of its pixels once, so repeating the same band restores it.
    draw_line(fb, x1, y, x2, y, RasterOp::Invert);
  } while (++i < rows);
}

}  // namespace panel
