#include "platform/frame/sharp_scaler.h"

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

std::vector<SharpScaler::Tap> SharpScaler::taps(int pixels, int factor, int dest) {
  return sharp_taps(pixels, factor, dest);
}

// Screen pixel o covers picture pixels o * pixels / dest up to the next one's first: each
// picture pixel falls to exactly one screen pixel.
std::vector<SharpScaler::Tap> SharpScaler::covers(int pixels, int dest) {
  std::vector<Tap> result(static_cast<std::size_t>(dest));
  const auto edge = [&](int o) {
    return static_cast<int>(static_cast<long long>(o) * pixels / dest);
  };
  for (int o = 0; o < dest; ++o)
    result[static_cast<std::size_t>(o)] = {edge(o), edge(o + 1) - 1, 0};
  return result;
}

int SharpScaler::take(const std::vector<std::uint8_t>& line, const Tap& tap, bool covering) {
  const auto first = static_cast<std::size_t>(tap.first);
  const auto second = static_cast<std::size_t>(tap.second);
  if (!covering) return line[first] * (kWhole - tap.weight) + line[second] * tap.weight;
  const auto from = line.begin() + static_cast<std::ptrdiff_t>(first);
  return std::any_of(from, from + static_cast<std::ptrdiff_t>(second - first + 1),
                     [](std::uint8_t on) { return on != 0; })
             ? kWhole
             : 0;
}

SharpScaler::SharpScaler(Size picture, const FrameLayout& layout)
    : covering_columns_(layout.dest.w < picture.w),
      covering_rows_(layout.dest.h < picture.h),
      columns_(covering_columns_ ? covers(picture.w, layout.dest.w)
                                 : taps(picture.w, layout.prescale_x, layout.dest.w)),
      rows_(covering_rows_ ? covers(picture.h, layout.dest.h)
                           : taps(picture.h, layout.prescale_y, layout.dest.h)),
      first_of_(static_cast<std::size_t>(picture.h), layout.dest.h),
      last_of_(static_cast<std::size_t>(picture.h), -1) {
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const Tap& row = rows_[static_cast<std::size_t>(r)];
    for (int y = row.first; y <= row.second; ++y) {
      first_of_[static_cast<std::size_t>(y)] = std::min(first_of_[static_cast<std::size_t>(y)], r);
      last_of_[static_cast<std::size_t>(y)] = std::max(last_of_[static_cast<std::size_t>(y)], r);
    }
  }
}

void SharpScaler::scale_row(const ScreenView& view, int r, std::uint32_t lit,
                            std::span<std::uint32_t> out) const {
  const Tap& row = rows_[static_cast<std::size_t>(r)];
  // The two picture rows, a byte a pixel, read once for the whole screen row; the rows a
  // screen row covers are taken together into the upper one.
  const auto width = static_cast<std::size_t>(view.width);
  upper_.assign(width, 0);
  lower_.assign(width, 0);
  for (int y = row.first; y <= (covering_rows_ ? row.second : row.first); ++y) {
    for (std::size_t x = 0; x < width; ++x) upper_[x] |= view.pixel(static_cast<int>(x), y);
  }
  if (!covering_rows_) {
    for (std::size_t x = 0; x < width; ++x) lower_[x] = view.pixel(static_cast<int>(x), row.second);
  }
  for (std::size_t o = 0; o < columns_.size(); ++o) {
    const int up = take(upper_, columns_[o], covering_columns_);
    const int down = take(lower_, columns_[o], covering_columns_);
    out[o] = shade(lit, up * (kWhole - row.weight) + down * row.weight);
  }
}

}  // namespace panel
