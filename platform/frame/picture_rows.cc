#include "platform/frame/picture_rows.h"

namespace panel {

void decode_row(const ScreenView& view, int y, std::uint32_t lit, std::span<std::uint32_t> out) {
  const std::uint8_t* row = view.memory.data() + view.row_offsets[static_cast<std::size_t>(y)];
  for (int x = 0; x < view.width; ++x) {
    const bool on = ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0;
    out[static_cast<std::size_t>(x)] = on ? lit : kDarkArgb;
  }
}

}  // namespace panel
