// Sharp bilinear on the CPU: the picture enlarged by whole numbers with nearest neighbour and
// then scaled linearly to the frame, computed a screen row at a time so that only the rows
// under a changed picture row are worked out again, and the screen only copies. Along an axis
// where the frame is smaller than the picture (a 480 x 320 or 320 x 240 screen), each screen
// pixel is lit when any picture pixel it covers is, so that no stroke one pixel wide is lost.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/frame/frame_geometry.h"
#include "platform/frame/sharp_taps.h"
#include "platform/screen_view.h"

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
  // The picture pixels a screen pixel takes: enlarged, a blend of first and second with the
  // weight of the second, of 256; made smaller, every pixel from first to second.
  using Tap = SharpTap;
  static std::vector<Tap> taps(int pixels, int factor, int dest);
  static std::vector<Tap> covers(int pixels, int dest);
  // A screen pixel's value along one axis, of 256: blended, or lit when any it covers is.
  static int take(const std::vector<std::uint8_t>& line, const Tap& tap, bool covering);

  bool covering_columns_;
  bool covering_rows_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<int> first_of_;
  std::vector<int> last_of_;
  mutable std::vector<std::uint8_t> upper_;
  mutable std::vector<std::uint8_t> lower_;
};

}  // namespace panel
