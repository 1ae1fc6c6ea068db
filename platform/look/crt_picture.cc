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

std::vector<Rect> band_runs(const std::vector<FrameBand>& bands) {
  std::vector<Rect> runs;
  int first = 0;
  int last = -1;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const FrameBand& band = bands[i];
    const bool joins = !runs.empty() && band.row == runs.back().y + runs.back().h;
    if (!joins) {
      runs.push_back({band.first, band.row, band.last - band.first + 1, 1});
      first = band.first;
      last = band.last;
      continue;
    }
    first = std::min(first, band.first);
    last = std::max(last, band.last);
    runs.back() = {first, runs.back().y, last - first + 1, runs.back().h + 1};
  }
  return runs;
}

CrtPicture::CrtPicture(const ScreenView& view, Phosphor phosphor, const FrameLayout& layout)
    : view_(view),
      phosphor_(phosphor),
      layout_(layout),
      persistence_(view.width, view.height, phosphor_data(phosphor).tenth_seconds),
      glow_(view.width, view.height),
      columns_(sharp_taps(view.width, layout.prescale_x, layout.dest.w)),
      rows_(sharp_taps(view.height, layout.prescale_y, layout.dest.h)),
      row_gain_(static_cast<std::size_t>(layout.dest.h)),
      rows_of_(covered_by(rows_, view.height)),
      columns_of_(covered_by(columns_, view.width)),
      shades_(shades_of(lit_color(phosphor))) {
  const double rows_per_row = static_cast<double>(layout.dest.h) / view.height;
  const double depth = scan_line_depth(rows_per_row);
  for (int r = 0; r < layout.dest.h; ++r) {
    const double at = (r + 0.5) / rows_per_row;
    row_gain_[static_cast<std::size_t>(r)] =
        static_cast<float>(beam_gain(at - std::floor(at), depth));
  }
}

CrtPicture::CrtPicture(const CrtPicture& tube, const FrameLayout& layout)
    : CrtPicture(tube.view_, tube.phosphor_, layout) {
  persistence_ = tube.persistence_;
  glow_ = tube.glow_;
}

const std::vector<FrameBand>& CrtPicture::update(std::span<const int> changed, double seconds) {
  const std::vector<int>& relit =
      glow_.spread(persistence_, persistence_.advance(view_, changed, seconds));
  bands_.clear();
  for (const int y : relit) {
    const auto at = static_cast<std::size_t>(y);
    const auto [first, last] = glow_.relit_span(y);
    const FrameBand band{0, columns_of_[static_cast<std::size_t>(first)].first,
                         columns_of_[static_cast<std::size_t>(last)].second};
    for (int r = rows_of_[at].first; r <= rows_of_[at].second; ++r) {
      // A blend row may serve two picture rows: one band for both.
      if (!bands_.empty() && bands_.back().row == r) {
        bands_.back().first = std::min(bands_.back().first, band.first);
        bands_.back().last = std::max(bands_.back().last, band.last);
      } else {
        bands_.push_back({r, band.first, band.last});
      }
    }
  }
  return bands_;
}

std::vector<FrameBand> CrtPicture::all_rows() const {
  std::vector<FrameBand> rows;
  rows.reserve(static_cast<std::size_t>(layout_.dest.h));
  for (int r = 0; r < layout_.dest.h; ++r) rows.push_back({r, 0, layout_.dest.w - 1});
  return rows;
}

void CrtPicture::paint(const FrameBand& band, std::span<std::uint32_t> out) const {
  const SharpTap& row = rows_[static_cast<std::size_t>(band.row)];
  const std::span<const float> upper = glow_.row(row.first);
  const std::span<const float> lower = glow_.row(row.second);
  const float down = static_cast<float>(row.weight) / kTapWhole;
  const float gain = row_gain_[static_cast<std::size_t>(band.row)] * (kShades - 1);
  for (int o = band.first; o <= band.last; ++o) {
    const SharpTap& column = columns_[static_cast<std::size_t>(o)];
    const auto first = static_cast<std::size_t>(column.first);
    const auto second = static_cast<std::size_t>(column.second);
    const float across = static_cast<float>(column.weight) / kTapWhole;
    const float up = upper[first] + (upper[second] - upper[first]) * across;
    const float low = lower[first] + (lower[second] - lower[first]) * across;
    const float light = (up + (low - up) * down) * gain;
    const auto shade = static_cast<std::size_t>(std::min(light + 0.5f, float{kShades - 1}));
    out[static_cast<std::size_t>(o - band.first)] = shades_[shade];
  }
}

}  // namespace panel
