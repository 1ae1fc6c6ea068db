#include "platform/window/picture_rows.h"

#include <algorithm>
#include <cstring>

namespace panel {

void decode_row(const ScreenView& view, int y, std::uint32_t lit, std::span<std::uint32_t> out) {
  const std::uint8_t* row = view.memory.data() + view.row_offsets[static_cast<std::size_t>(y)];
  for (int x = 0; x < view.width; ++x) {
    const bool on = ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0;
    out[static_cast<std::size_t>(x)] = on ? lit : kDarkArgb;
  }
}

ShownRows::ShownRows(const ScreenView& view)
    : bytes_per_row_((view.width + 7) / 8),
      shown_(static_cast<std::size_t>(bytes_per_row_) * static_cast<std::size_t>(view.height)) {}

bool ShownRows::any_changed(const ScreenView& view) const {
  if (forgotten_) return true;
  const auto n = static_cast<std::size_t>(bytes_per_row_);
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* now = view.memory.data() + view.row_offsets[static_cast<std::size_t>(y)];
    if (std::memcmp(now, shown_.data() + static_cast<std::size_t>(y) * n, n) != 0) return true;
  }
  return false;
}

std::vector<int> ShownRows::take_changed(const ScreenView& view) {
  std::vector<int> changed;
  const auto n = static_cast<std::size_t>(bytes_per_row_);
  for (int y = 0; y < view.height; ++y) {
    const std::uint8_t* now = view.memory.data() + view.row_offsets[static_cast<std::size_t>(y)];
    std::uint8_t* was = shown_.data() + static_cast<std::size_t>(y) * n;
    if (forgotten_ || std::memcmp(now, was, n) != 0) {
      std::memcpy(was, now, n);
      changed.push_back(y);
    }
  }
  forgotten_ = false;
  return changed;
}

void ShownRows::forget() {
  forgotten_ = true;
}

}  // namespace panel
