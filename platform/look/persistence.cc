#include "platform/look/persistence.h"

#include <algorithm>
#include <cmath>

namespace panel {

Persistence::Persistence(int width, int height, double tenth_seconds)
    : width_(width),
      height_(height),
      tenth_seconds_(tenth_seconds),
      level_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f),
      lit_(level_.size(), 0),
      row_fading_(static_cast<std::size_t>(height), 0),
      row_read_(static_cast<std::size_t>(height), 0),
      spans_(static_cast<std::size_t>(height), {0, -1}) {}

// What is left of the light after seconds: a tenth after each tenth_seconds.
float Persistence::decay(double seconds) const {
  if (seconds <= 0) return 1.0f;
  return static_cast<float>(std::exp(-seconds / tenth_seconds_ * std::log(10.0)));
}

const std::vector<int>& Persistence::advance(const ScreenView& view, std::span<const int> changed,
                                             double seconds) {
  moved_.clear();
  for (const int y : changed) row_read_[static_cast<std::size_t>(y)] = 1;
  const float dark_for = decay(seconds);
  const float just_dark = decay(std::min(seconds, kRefreshSeconds));
  const auto w = static_cast<std::size_t>(width_);
  for (int y = 0; y < height_; ++y) {
    const auto row = static_cast<std::size_t>(y);
    const bool read = row_read_[row] != 0;
    if (!read && row_fading_[row] == 0) continue;
    row_read_[row] = 0;
    float* level = level_.data() + row * w;
    std::uint8_t* lit = lit_.data() + row * w;
    int first = width_;
    int last = -1;
    bool fading = false;
    for (std::size_t x = 0; x < w; ++x) {
      const bool was_lit = lit[x] != 0;
      if (read) lit[x] = view.pixel(static_cast<int>(x), y) ? 1 : 0;
      float now = 1.0f;
      if (lit[x] == 0) {
        now = level[x] * (was_lit ? just_dark : dark_for);
        if (now < kSettledLight) now = 0.0f;
        fading = fading || now > 0.0f;
      }
      if (now != level[x]) {
        first = std::min(first, static_cast<int>(x));
        last = static_cast<int>(x);
      }
      level[x] = now;
    }
    if (last >= 0) {
      moved_.push_back(y);
      spans_[row] = {first, last};
    }
    const auto fades = static_cast<std::uint8_t>(fading ? 1 : 0);
    fading_rows_ += fades - row_fading_[row];
    row_fading_[row] = fades;
  }
  return moved_;
}

}  // namespace panel
