// How much of display memory a window shows.
#pragma once

#include <cstdint>

namespace panel {

enum class View : std::uint8_t {
  Whole,  // all of display memory, as the monitor showed it
  Panel,  // only the drawing area, x 64 to 575 and rows 0 to 255, filling the screen
};

}  // namespace panel
