#pragma once

#include <cstdint>

namespace panel {

// How a drawn pixel combines with display memory.
enum class RasterOp : std::uint8_t { Clear, Set, Invert };

}  // namespace panel
