/*
 * Replays a figure's elements in list order, each shifted by the origin.
 */
#include "figures/figure.h"

namespace panel {

void draw_figure(Framebuffer& fb, Figure figure, std::int16_t x, std::int16_t y, RasterOp op) {
  for (const FigureElement& e : figure) {
    const auto x1 = static_cast<std::int16_t>(x + e.x1);
    const auto y1 = static_cast<std::int16_t>(y + e.y1);
    // A Pixel element ignores op and is turned on even under Clear or Invert.
    if (e.kind == ElementKind::Pixel) {
      set_pixel(fb, x1, y1);
    } else {
      draw_line(fb, x1, y1, static_cast<std::int16_t>(x + e.x2),
                static_cast<std::int16_t>(y + e.y2), op);
    }
  }
}

}  // namespace panel
