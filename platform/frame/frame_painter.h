// The frame worked out on the CPU a screen row at a time, for whichever present path needs it:
// the picture laid out in the output, and the screen rows that a changed picture row covers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/frame/frame_geometry.h"
#include "platform/frame/sharp_scaler.h"
#include "platform/screen_view.h"

namespace panel {

class FramePainter {
 public:
  // The picture of view, framed in frame's proportions, fitted and centred in output.
  FramePainter(const ScreenView& view, Size frame, Size output);

  const FrameLayout& layout() const { return layout_; }
  // True when the frame is the picture enlarged by whole numbers only.
  bool whole_scale() const { return !scaler_; }

  // The rows of dest (0 is its top) that show any of the picture rows given, top first, each
  // once; the picture rows top first too.
  std::vector<int> rows_under(std::span<const int> picture_rows) const;
  // Row r of dest, dest.w words in the phosphor's colour.
  void paint_row(int r, std::uint32_t lit, std::span<std::uint32_t> out) const;

 private:
  const ScreenView& view_;
  FrameLayout layout_;
  std::optional<SharpScaler> scaler_;
  mutable std::vector<std::uint32_t> row_;
};

}  // namespace panel
