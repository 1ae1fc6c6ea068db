// How the window and the page show display memory: flat, each pixel lit or dark in its square,
// or as the monitor's tube showed it. Only the showing differs; memory and every exact output
// are the same either way.
#pragma once

#include <cstdint>

namespace panel {

enum class Look : std::uint8_t {
  Flat,  // pixel-exact: the phosphor's colour on black
  Crt,   // the tube: persistence, glow and scan lines
};

}  // namespace panel
