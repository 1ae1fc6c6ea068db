// Every fixed shape is a constant, ordered list of elements drawn at an origin: segments through
// draw_line, and (in the rings only) single pixels through set_pixel.
#pragma once

#include <cstdint>
#include <span>

#include "display/line.h"

namespace panel {

enum class ElementKind : std::uint8_t { Segment, Pixel };

struct FigureElement {
  ElementKind kind;
  std::int16_t x1, y1, x2, y2;
};

// A segment (x1,y1)-(x2,y2) relative to the origin.
constexpr FigureElement seg(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return {ElementKind::Segment, x1, y1, x2, y2};
}
// A single pixel (x,y) relative to the origin.
constexpr FigureElement dot(std::int16_t x, std::int16_t y) {
  return {ElementKind::Pixel, x, y, x, y};
}

using Figure = std::span<const FigureElement>;

// Draws each element in order with its origin at (x, y), the top-left corner of its box.
void draw_figure(Framebuffer& fb, Figure figure, std::int16_t x, std::int16_t y, RasterOp op);

}  // namespace panel
