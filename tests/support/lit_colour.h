// Whether a pixel of a picture the program's output became (a screenshot, a decoded image) was
// a lit one: its colour nearer the phosphor's than black.
#pragma once

#include <cstdint>

namespace panel::testing {

inline bool nearer_lit(std::uint32_t colour, std::uint32_t lit) {
  int to_lit = 0, to_dark = 0;
  for (const int shift : {16, 8, 0}) {
    const int v = static_cast<int>(colour >> shift & 0xFF);
    const int l = static_cast<int>(lit >> shift & 0xFF);
    to_lit += (v - l) * (v - l);
    to_dark += v * v;
  }
  return to_lit < to_dark;
}

}  // namespace panel::testing
