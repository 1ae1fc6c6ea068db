// The programs' icon: the status screen's large unit ring with a unit letter in it, drawn by the
// figures into display memory and read back, as lit pixels in a phosphor's colour on the black
// of the tube, at any size.
#pragma once

#include <cstdint>
#include <vector>

#include "figures/emblems.h"
#include "platform/phosphor.h"

namespace panel {

struct IconImage {
  int size = 0;                    // width and height in pixels
  std::vector<std::uint8_t> rgba;  // size * size pixels, R G B A, row by row from the top
};

// Square, with rounded corners left transparent. At 48 pixels each pixel of the figures is one
// of the icon; other sizes take each pixel's share of the figures' lit area, so the ring stays
// round and even.
IconImage unit_icon(UnitLetter letter, int size, Rgb lit = lit_color(Phosphor::Green));

}  // namespace panel
