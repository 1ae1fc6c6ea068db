// The drawing area as braille cells: each character of the terminal shows 2 × 4 pixels, so
// x 64 to 575 and rows 0 to 255 fill 256 columns and 64 rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_view.h"

namespace panel {

inline constexpr int kCellColumns = 256;
inline constexpr int kCellRows = 64;
inline constexpr int kAreaLeft = 64;  // the first pixel column drawn; row 0 is the first row
inline constexpr int kCellWidth = 2;
inline constexpr int kCellHeight = 4;

// The dots lit in each cell, row by row, left to right; bit k is dot k + 1 of the braille cell.
using CellGrid = std::array<std::uint8_t, std::size_t{kCellColumns} * kCellRows>;

// The braille bit of the pixel at (dx, dy) inside its cell, dx 0 to 1 and dy 0 to 3.
std::uint8_t braille_dot(int dx, int dy);
// The dots of cell (column, row) of the drawing area.
std::uint8_t cell_dots(const ScreenView& screen, int column, int row);

// The character of a cell as UTF-8: a blank as one space, else U+2800 + dots in three bytes.
void append_cell(std::string& out, std::uint8_t dots);
inline std::size_t cell_bytes(std::uint8_t dots) {
  return dots == 0 ? 1 : 3;
}

// Decodes UTF-8 into characters; a malformed byte becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);

}  // namespace panel
