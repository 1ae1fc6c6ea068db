#include "platform/look/glow.h"

#include <algorithm>
#include <cmath>

namespace panel {

Glow::Glow(int width, int height)
    : width_(width),
      height_(height),
      across_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f),
      light_(across_.size(), 0.0f),
      near_(static_cast<std::size_t>(height), 0) {
  double sum = 0;
  for (int k = -kGlowReach; k <= kGlowReach; ++k) {
    sum += std::exp(-0.5 * k * k / (kGlowSpread * kGlowSpread));
  }
  for (int k = -kGlowReach; k <= kGlowReach; ++k) {
    kernel_[static_cast<std::size_t>(k + kGlowReach)] =
        static_cast<float>(std::exp(-0.5 * k * k / (kGlowSpread * kGlowSpread)) / sum);
  }
}

const std::vector<int>& Glow::spread(const Persistence& persistence,
                                     const std::vector<int>& moved) {
  const auto w = static_cast<std::size_t>(width_);
  for (const int y : moved) {
    const std::span<const float> level = persistence.row(y);
    float* out = across_.data() + static_cast<std::size_t>(y) * w;
    std::fill_n(out, w, 0.0f);
    for (std::size_t x = 0; x < w; ++x) {
      const float l = level[x];
      if (l == 0.0f) continue;  // most of the screen is dark
      const std::size_t from = x >= kGlowReach ? x - kGlowReach : 0;
      const std::size_t to = std::min(w - 1, x + kGlowReach);
      for (std::size_t t = from; t <= to; ++t) out[t] += l * kernel_[t + kGlowReach - x];
    }
    const int first = std::max(0, y - kGlowReach);
    const int last = std::min(height_ - 1, y + kGlowReach);
    for (int n = first; n <= last; ++n) near_[static_cast<std::size_t>(n)] = 1;
  }
  relit_.clear();
  for (int y = 0; y < height_; ++y) {
    if (near_[static_cast<std::size_t>(y)] == 0) continue;
    near_[static_cast<std::size_t>(y)] = 0;
    relit_.push_back(y);
    float* out = light_.data() + static_cast<std::size_t>(y) * w;
    const std::span<const float> own = persistence.row(y);
    std::copy(own.begin(), own.end(), out);
    for (int k = -kGlowReach; k <= kGlowReach; ++k) {
      const int source = y + k;
      if (source < 0 || source >= height_) continue;
      const float weight = kGlowStrength * kernel_[static_cast<std::size_t>(k + kGlowReach)];
      const float* from = across_.data() + static_cast<std::size_t>(source) * w;
      for (std::size_t x = 0; x < w; ++x) out[x] += weight * from[x];
    }
  }
  return relit_;
}

}  // namespace panel
