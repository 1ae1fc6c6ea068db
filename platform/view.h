// How much of display memory a frontend shows.
#pragma once

#include <cstdint>

namespace panel {

enum class View : std::uint8_t {
  Whole,  // every row and column, 640 x 400 or 640 x 480, as the monitor showed them
  Panel,  // the drawing area, x 64 to 575 and rows 0 to 255: all that the program ever lights
};

}  // namespace panel
