// How much of display memory a frontend shows.
#pragma once

#include <cstdint>

namespace panel {

enum class View : std::uint8_t {
  DrawingArea,  // x 64 to 575, rows 0 to 255: all that the program ever lights
  Whole,        // the whole display, 640 × 400 or 640 × 480
};

}  // namespace panel
