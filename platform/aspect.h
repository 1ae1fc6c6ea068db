// How the window frames the picture.
#pragma once

#include <cstdint>

namespace panel {

enum class Aspect : std::uint8_t {
  Monitor,  // 4:3, as a PC monitor showed every mode: 640 x 400 gets tall pixels
  Square,   // one picture pixel a square
};

}  // namespace panel
