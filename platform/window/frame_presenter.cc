#include "platform/window/frame_presenter.h"

#include <chrono>

#include "platform/frame/picture_rows.h"

namespace panel {

FramePresenter::FramePresenter(const ScreenView& view, Size frame, Phosphor phosphor, Look look)
    : view_(view),
      frame_(frame),
      lit_(argb(lit_color(phosphor))),
      phosphor_(phosphor),
      look_(look) {}

void FramePresenter::lay_out(Size output) {
  output_ = output;
  strip_place_ = place_strip({view_.width, view_.height}, frame_, output, strip_.has_value());
  painter_.emplace(view_, frame_, strip_place_.picture_area);
  crt_.reset();
  if (look_ == Look::Crt) crt_.emplace(view_, phosphor_, painter_->layout());
}

double FramePresenter::seconds_since_present(HostClock::time_point at) {
  const double seconds =
      last_present_ ? std::chrono::duration<double>(at - *last_present_).count() : 0.0;
  last_present_ = at;
  return seconds;
}

const std::vector<FrameBand>& FramePresenter::crt_update(const ScreenChange& change) {
  return crt_->update(change.rows, seconds_since_present(change.at));
}

std::vector<Rect> FramePresenter::whole_row_runs(std::span<const int> rows, int width) {
  std::vector<FrameBand> bands;
  bands.reserve(rows.size());
  for (const int r : rows) bands.push_back({r, 0, width - 1});
  return band_runs(bands);
}

}  // namespace panel
