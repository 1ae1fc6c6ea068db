#include "platform/frame/frame_painter.h"

#include <algorithm>

#include "platform/frame/picture_rows.h"

namespace panel {

FramePainter::FramePainter(const ScreenView& view, Size frame, Size output)
    : view_(view), layout_(layout_frame({view.width, view.height}, frame, output)) {
  if (layout_.linear_final) scaler_.emplace(Size{view.width, view.height}, layout_);
}

std::vector<int> FramePainter::rows_under(std::span<const int> picture_rows) const {
  std::vector<int> rows;
  int next = 0;  // rows below the last one taken; a blend row may serve two picture rows
  for (const int y : picture_rows) {
    const int first = scaler_ ? scaler_->first_row_of(y) : y * layout_.prescale_y;
    const int last = scaler_ ? scaler_->last_row_of(y) : first + layout_.prescale_y - 1;
    for (int r = std::max(first, next); r <= last && r < layout_.dest.h; ++r) rows.push_back(r);
    next = std::max(next, last + 1);
  }
  return rows;
}

void FramePainter::paint_row(int r, std::uint32_t lit, std::span<std::uint32_t> out) const {
  if (scaler_) {
    scaler_->scale_row(view_, r, lit, out);
    return;
  }
  row_.resize(static_cast<std::size_t>(view_.width));
  decode_row(view_, r / layout_.prescale_y, lit, row_);
  const auto across = static_cast<std::size_t>(layout_.prescale_x);
  for (std::size_t x = 0; x < row_.size(); ++x) {
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(x * across), across, row_[x]);
  }
}

}  // namespace panel
