// Sharp bilinear on the CPU: the picture enlarged by whole numbers with nearest neighbour and
// then scaled linearly to the frame, computed a screen row at a time so that only the rows
// under a changed picture row are worked out again, and the screen only copies.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/look/sharp_taps.h"
#include "platform/screen_view.h"
#include "platform/window/frame_geometry.h"

namespace panel {

class SharpScaler {
 public:
  // The picture of size picture, laid out in dest by layout.
  SharpScaler(Size picture, const FrameLayout& layout);

  // The screen rows that blend picture row y.
  int first_row_of(int y) const { return first_of_[static_cast<std::size_t>(y)]; }
  int last_row_of(int y) const { return last_of_[static_cast<std::size_t>(y)]; }

  // Screen row r of the frame in the phosphor's colour, into dest width words.
  void scale_row(const ScreenView& view, int r, std::uint32_t lit,
                 std::span<std::uint32_t> out) const;

 private:
  std::vector<SharpTap> columns_;
  std::vector<SharpTap> rows_;
  std::vector<int> first_of_;
  std::vector<int> last_of_;
  mutable std::vector<std::uint8_t> upper_;
  mutable std::vector<std::uint8_t> lower_;
};

}  // namespace panel
