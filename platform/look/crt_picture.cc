#include "platform/look/crt_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/look/scan_lines.h"

namespace panel {
namespace {

constexpr std::size_t kShades = 4096;

// Light adds in linear terms; the screen takes sRGB.
double to_linear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::uint32_t to_srgb(double linear) {
  const double v = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

std::vector<std::uint32_t> shades_of(Rgb lit) {
  std::vector<std::uint32_t> shades(kShades);
  const double r = to_linear(lit.r);
  const double g = to_linear(lit.g);
  const double b = to_linear(lit.b);
  for (std::size_t i = 0; i < kShades; ++i) {
    const double light = static_cast<double>(i) / (kShades - 1);
    shades[i] =
        0xFF000000u | to_srgb(r * light) << 16 | to_srgb(g * light) << 8 | to_srgb(b * light);
  }
  return shades;
}

}  // namespace

CrtPicture::CrtPicture(const ScreenView& view, Phosphor phosphor, const FrameLayout& layout)
    : view_(view),
      layout_(layout),
      persistence_(view.width, view.height, phosphor_data(phosphor).tenth_seconds),
      glow_(view.width, view.height),
      columns_(sharp_taps(view.width, layout.prescale_x, layout.dest.w)),
      rows_(sharp_taps(view.height, layout.prescale_y, layout.dest.h)),
      row_gain_(static_cast<std::size_t>(layout.dest.h)),
      first_of_(static_cast<std::size_t>(view.height), layout.dest.h),
      last_of_(static_cast<std::size_t>(view.height), -1),
      shades_(shades_of(lit_color(phosphor))) {
  const double rows_per_row = static_cast<double>(layout.dest.h) / view.height;
  const double depth = scan_line_depth(rows_per_row);
  for (int r = 0; r < layout.dest.h; ++r) {
    const double at = (r + 0.5) / rows_per_row;
    row_gain_[static_cast<std::size_t>(r)] =
        static_cast<float>(beam_gain(at - std::floor(at), depth));
    const SharpTap& tap = rows_[static_cast<std::size_t>(r)];
    for (const int y : {tap.first, tap.weight == 0 ? tap.first : tap.second}) {
      first_of_[static_cast<std::size_t>(y)] = std::min(first_of_[static_cast<std::size_t>(y)], r);
      last_of_[static_cast<std::size_t>(y)] = std::max(last_of_[static_cast<std::size_t>(y)], r);
    }
  }
}

std::vector<int> CrtPicture::update(const std::vector<int>& changed, double seconds) {
  const std::vector<int>& relit =
      glow_.spread(persistence_, persistence_.advance(view_, changed, seconds));
  std::vector<int> rows;
  int next = 0;  // a blend row may serve two picture rows
  for (const int y : relit) {
    const auto at = static_cast<std::size_t>(y);
    for (int r = std::max(first_of_[at], next); r <= last_of_[at]; ++r) rows.push_back(r);
    next = std::max(next, last_of_[at] + 1);
  }
  return rows;
}

std::vector<int> CrtPicture::all_rows() const {
  std::vector<int> rows(static_cast<std::size_t>(layout_.dest.h));
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<int>(r);
  return rows;
}

void CrtPicture::paint_row(int r, std::span<std::uint32_t> out) const {
  const SharpTap& row = rows_[static_cast<std::size_t>(r)];
  const std::span<const float> upper = glow_.row(row.first);
  const std::span<const float> lower = glow_.row(row.second);
  const float down = static_cast<float>(row.weight) / kTapWhole;
  const float gain = row_gain_[static_cast<std::size_t>(r)] * (kShades - 1);
  for (std::size_t o = 0; o < columns_.size(); ++o) {
    const SharpTap& column = columns_[o];
    const auto first = static_cast<std::size_t>(column.first);
    const auto second = static_cast<std::size_t>(column.second);
    const float across = static_cast<float>(column.weight) / kTapWhole;
    const float up = upper[first] + (upper[second] - upper[first]) * across;
    const float low = lower[first] + (lower[second] - lower[first]) * across;
    const float light = (up + (low - up) * down) * gain;
    const auto shade = static_cast<std::size_t>(std::min(light + 0.5f, float{kShades - 1}));
    out[o] = shades_[shade];
  }
}

}  // namespace panel
