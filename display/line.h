// The only pixel writers besides clear_screen and the warning flash: an error-term line with
// its own start value and tie rule, single pixels, and inverted bands.
#pragma once

#include <cstdint>

#include "display/framebuffer.h"
#include "display/raster_op.h"

namespace panel {

// Draws (x1, y1) to (x2, y2), both included. Nothing is clipped: callers stay on the screen.
void draw_line(Framebuffer& fb, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               RasterOp op);

// Turns pixel (x, y) on.
void set_pixel(Framebuffer& fb, std::int16_t x, std::int16_t y);

// Inverts rows top to top + rows - 1, each from x1 to x2; at least one row is always drawn.
void invert_band(Framebuffer& fb, std::int16_t x1, std::int16_t top, std::int16_t x2,
                 std::int16_t rows);

}  // namespace panel
