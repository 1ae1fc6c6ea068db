#include "platform/look/seen_picture.h"

#include "platform/pc_timer.h"

namespace panel {
namespace {

SeenFrame painted(const CrtPicture& tube) {
  const Rect& dest = tube.layout().dest;
  SeenFrame frame{dest.w, dest.h, {}};
  const auto w = static_cast<std::size_t>(dest.w);
  frame.argb.resize(w * static_cast<std::size_t>(dest.h));
  for (const FrameBand& band : tube.all_rows()) {
    tube.paint(band, {frame.argb.data() + static_cast<std::size_t>(band.row) * w, w});
  }
  return frame;
}

// Where a screenshot as seen puts the part of whole that view shows, in the frame of aspect.
FrameLayout seen_layout(Size whole, Size part, Aspect aspect, View view) {
  const Size frame = shown_frame(whole, aspect, view);
  return layout_frame(part, frame, {frame.w * kSeenScale, frame.h * kSeenScale});
}

}  // namespace

SeenFrame seen_frame(const CrtPicture& tube, Size whole, Aspect aspect, View view) {
  const Size part{tube.view().width, tube.view().height};
  return painted(CrtPicture(tube, seen_layout(whole, part, aspect, view)));
}

SeenPicture::SeenPicture(const ScreenView& whole, Phosphor phosphor, Aspect aspect, View view)
    : view_(shown_part(whole, view)),
      shown_(view_),
      crt_(view_, phosphor,
           seen_layout({whole.width, whole.height}, {view_.width, view_.height}, aspect, view)) {}

void SeenPicture::picture_at(std::uint64_t tick) {
  const double seconds = last_tick_ ? static_cast<double>(tick - *last_tick_) *
                                          static_cast<double>(kTimerDivisor) /
                                          static_cast<double>(kTimerHz)
                                    : 0.0;
  last_tick_ = tick;
  crt_.update(shown_.take_changed(), seconds);
}

SeenFrame SeenPicture::frame() const {
  return painted(crt_);
}

}  // namespace panel
