// Display memory as a stand-in presents it: the bytes from offset 0 and where each row of the
// picture starts in them. The program fills it from its Framebuffer; stand-ins read pixels
// through it and never learn which display variant they serve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace panel {

struct ScreenView {
  std::span<const std::uint8_t> memory;
  int width = 0;
  int height = 0;
  // Byte offset of the first byte of each row, one entry a row; the (width + 7) / 8 bytes of
  // every row lie inside memory.
  std::vector<std::size_t> row_offsets;

  // One bit a pixel, the most significant bit of a byte leftmost; 1 is lit.
  bool pixel(int x, int y) const {
    const std::uint8_t byte =
        memory[row_offsets[static_cast<std::size_t>(y)] + static_cast<std::size_t>(x >> 3)];
    return (byte >> (7 - (x & 7))) & 1u;
  }
};

}  // namespace panel
