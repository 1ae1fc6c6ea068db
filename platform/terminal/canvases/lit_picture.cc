#include "platform/terminal/canvases/lit_picture.h"

#include <algorithm>
#include <utility>

namespace panel {
namespace {

// The region's pixels [from[i], to[i]) under each of target pixels: made larger, the one under
// its centre; made smaller, all that it covers.
void spans(int source, int target, std::vector<int>& from, std::vector<int>& to) {
  const auto at = [&](long long i, long long twice_offset) {
    return static_cast<int>((2 * i + twice_offset) * source / (2LL * target));
  };
  from.resize(static_cast<std::size_t>(target));
  to.resize(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    const auto k = static_cast<std::size_t>(i);
    from[k] = target >= source ? at(i, 1) : at(i, 0);
    to[k] = target >= source ? from[k] + 1 : at(i + 1, 0);
  }
}

}  // namespace

LitPicture::LitPicture(const PictureRegion& region, int width, int height)
    : region_(region),
      width_(width),
      height_(height),
      row_bytes_(static_cast<std::size_t>(width + 7) / 8),
      bits_(row_bytes_ * static_cast<std::size_t>(height)),
      reworked_(static_cast<std::size_t>(height)),
      source_(static_cast<std::size_t>(region.width)) {
  spans(region.width, width, column_from_, column_to_);
  spans(region.height, height, row_from_, row_to_);
  under_first_.assign(static_cast<std::size_t>(region.height), 0);
  under_end_.assign(static_cast<std::size_t>(region.height), 0);
  for (int y = height - 1; y >= 0; --y) {
    const auto k = static_cast<std::size_t>(y);
    for (int r = row_from_[k]; r < row_to_[k]; ++r) {
      const auto s = static_cast<std::size_t>(r);
      if (under_end_[s] == 0) under_end_[s] = y + 1;
      under_first_[s] = y;
    }
  }
}

void LitPicture::update_all(const ScreenView& screen) {
  std::fill(reworked_.begin(), reworked_.end(), 1);
  source_rows_ = {-1, -1};
  for (int y = 0; y < height_; ++y) work_out(screen, y);
}

void LitPicture::update(const ScreenView& screen, std::span<const int> display_rows) {
  std::fill(reworked_.begin(), reworked_.end(), 0);
  source_rows_ = {-1, -1};
  for (const int row : display_rows) {
    const int r = row - region_.top;
    if (r < 0 || r >= region_.height) continue;
    const auto s = static_cast<std::size_t>(r);
    for (int y = under_first_[s]; y < under_end_[s]; ++y)
      reworked_[static_cast<std::size_t>(y)] = 1;
  }
  for (int y = 0; y < height_; ++y) {
    if (reworked(y)) work_out(screen, y);
  }
}

void LitPicture::work_out(const ScreenView& screen, int y) {
  const auto k = static_cast<std::size_t>(y);
  // Made larger, image rows in a row take the same region row.
  if (source_rows_ != std::pair{row_from_[k], row_to_[k]}) {
    source_rows_ = {row_from_[k], row_to_[k]};
    std::fill(source_.begin(), source_.end(), 0);
    for (int r = row_from_[k]; r < row_to_[k]; ++r) {
      for (int x = 0; x < region_.width; ++x) {
        source_[static_cast<std::size_t>(x)] |=
            static_cast<std::uint8_t>(screen.pixel(region_.left + x, region_.top + r));
      }
    }
  }
  std::uint8_t* out = bits_.data() + k * row_bytes_;
  std::fill(out, out + row_bytes_, 0);
  for (int x = 0; x < width_; ++x) {
    const auto c = static_cast<std::size_t>(x);
    const auto first = source_.begin() + column_from_[c];
    const auto last = source_.begin() + column_to_[c];
    if (std::find(first, last, 1) != last) {
      out[c >> 3] = static_cast<std::uint8_t>(out[c >> 3] | 0x80 >> (c & 7));
    }
  }
}

}  // namespace panel
