#include "platform/window/sharp_scaler.h"

#include <algorithm>

namespace panel {
namespace {

constexpr int kWhole = kTapWhole;

std::uint32_t shade(std::uint32_t lit, int coverage) {  // coverage of kWhole * kWhole
  const auto part = [&](int shift) {
    return ((lit >> shift & 0xFFu) * static_cast<std::uint32_t>(coverage) / (kWhole * kWhole))
           << shift;
  };
  return 0xFF000000u | part(16) | part(8) | part(0);
}

}  // namespace

SharpScaler::SharpScaler(Size picture, const FrameLayout& layout)
    : columns_(sharp_taps(picture.w, layout.prescale_x, layout.dest.w)),
      rows_(sharp_taps(picture.h, layout.prescale_y, layout.dest.h)),
      first_of_(static_cast<std::size_t>(picture.h), layout.dest.h),
      last_of_(static_cast<std::size_t>(picture.h), -1) {
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    for (const int y :
         {rows_[static_cast<std::size_t>(r)].first, rows_[static_cast<std::size_t>(r)].second}) {
      first_of_[static_cast<std::size_t>(y)] = std::min(first_of_[static_cast<std::size_t>(y)], r);
      last_of_[static_cast<std::size_t>(y)] = std::max(last_of_[static_cast<std::size_t>(y)], r);
    }
  }
}

void SharpScaler::scale_row(const ScreenView& view, int r, std::uint32_t lit,
                            std::span<std::uint32_t> out) const {
  const SharpTap& row = rows_[static_cast<std::size_t>(r)];
  // The two picture rows, a byte a pixel, read once for the whole screen row.
  const auto width = static_cast<std::size_t>(view.width);
  upper_.resize(width);
  lower_.resize(width);
  for (std::size_t x = 0; x < width; ++x) {
    upper_[x] = view.pixel(static_cast<int>(x), row.first);
    lower_[x] = view.pixel(static_cast<int>(x), row.second);
  }
  for (std::size_t o = 0; o < columns_.size(); ++o) {
    const SharpTap& column = columns_[o];
    const auto first = static_cast<std::size_t>(column.first);
    const auto second = static_cast<std::size_t>(column.second);
    const int up = upper_[first] * (kWhole - column.weight) + upper_[second] * column.weight;
    const int down = lower_[first] * (kWhole - column.weight) + lower_[second] * column.weight;
    out[o] = shade(lit, up * (kWhole - row.weight) + down * row.weight);
  }
}

}  // namespace panel
