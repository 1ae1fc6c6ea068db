#include "platform/frame/frame_geometry.h"

#include <algorithm>

namespace panel {

Size frame_size(Size picture, Aspect aspect) {
  if (aspect == Aspect::Square) return picture;
  return {picture.w, picture.w * 3 / 4};
}

FrameLayout layout_frame(Size picture, Size frame, Size output) {
  FrameLayout layout;
  Rect& d = layout.dest;
  // Width-bound when the output is wider than the frame's proportions allow, else height-bound.
  const long long across = static_cast<long long>(output.w) * frame.h;
  const long long down = static_cast<long long>(output.h) * frame.w;
  if (across <= down) {
    d.w = output.w;
    d.h = static_cast<int>((static_cast<long long>(output.w) * frame.h * 2 + frame.w) /
                           (2LL * frame.w));
  } else {
    d.h = output.h;
    d.w = static_cast<int>((static_cast<long long>(output.h) * frame.w * 2 + frame.h) /
                           (2LL * frame.h));
  }
  d.w = std::max(d.w, 1);
  d.h = std::max(d.h, 1);
  d.x = (output.w - d.w) / 2;
  d.y = (output.h - d.h) / 2;
  layout.prescale_x = std::max(1, d.w / picture.w);
  layout.prescale_y = std::max(1, d.h / picture.h);
  layout.linear_final =
      d.w != picture.w * layout.prescale_x || d.h != picture.h * layout.prescale_y;
  return layout;
}

ScreenView shown_part(const ScreenView& whole, View view) {
  if (view == View::Whole) return whole;
  ScreenView part{whole.memory, kDrawingArea.w, kDrawingArea.h, {}};
  const auto skipped = static_cast<std::size_t>(kDrawingArea.x / 8);
  for (int y = kDrawingArea.y; y < kDrawingArea.y + kDrawingArea.h; ++y) {
    part.row_offsets.push_back(whole.row_offsets[static_cast<std::size_t>(y)] + skipped);
  }
  return part;
}

Size shown_frame(Size whole, Aspect aspect, View view) {
  const Size frame = frame_size(whole, aspect);
  if (view == View::Whole) return frame;
  return {frame.w * kDrawingArea.w / whole.w, frame.h * kDrawingArea.h / whole.h};
}

int fitting_scale(Size frame, Size usable) {
  return std::max(1, std::min(usable.w / frame.w, usable.h / frame.h));
}

OpeningScale opening_scale(Size frame, Size usable, int asked) {
  const int fits =
      fitting_scale(frame, {usable.w - kWindowManagerFrame.w, usable.h - kWindowManagerFrame.h});
  if (asked == 0) return {fits, false};
  return asked <= fits ? OpeningScale{asked, false} : OpeningScale{fits, true};
}

}  // namespace panel
