#include "platform/look/glow.h"

#include <algorithm>
#include <cmath>

namespace panel {
namespace {

// The halo's gaussian of the given spread over 2 * kGlowReach + 1 pixels, centre in the
// middle, normalised to a sum of 1.
std::array<double, 2 * kGlowReach + 1> glow_kernel(double spread) {
  std::array<double, 2 * kGlowReach + 1> kernel{};
  double sum = 0;
  for (std::size_t t = 0; t < kernel.size(); ++t) {
    const int k = static_cast<int>(t) - kGlowReach;
    kernel[t] = std::exp(-0.5 * k * k / (spread * spread));
    sum += kernel[t];
  }
  for (double& weight : kernel) weight /= sum;
  return kernel;
}

}  // namespace

Glow::Glow(int width, int height)
    : width_(width),
      height_(height),
      across_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f),
      light_(across_.size(), 0.0f),
      spans_(static_cast<std::size_t>(height), {width, -1}),
      done_(static_cast<std::size_t>(height), {0, -1}) {
  const auto kernel = glow_kernel(kGlowSpread);
  std::transform(kernel.begin(), kernel.end(), kernel_.begin(),
                 [](double weight) { return static_cast<float>(weight); });
}

const std::vector<int>& Glow::spread(const Persistence& persistence,
                                     const std::vector<int>& moved) {
  const auto w = static_cast<std::size_t>(width_);
  for (const int y : moved) {
    // The halo along the row changes only within reach of the pixels that moved.
    const auto [moved_first, moved_last] = persistence.moved_span(y);
    const int first = std::max(0, moved_first - kGlowReach);
    const int last = std::min(width_ - 1, moved_last + kGlowReach);
    const std::span<const float> level = persistence.row(y);
    float* out = across_.data() + static_cast<std::size_t>(y) * w;
    for (int x = first; x <= last; ++x) {
      float sum = 0.0f;
      for (std::size_t t = 0; t < kernel_.size(); ++t) {
        const int from = x + static_cast<int>(t) - kGlowReach;
        if (from >= 0 && from < width_) sum += level[static_cast<std::size_t>(from)] * kernel_[t];
      }
      out[x] = sum;
    }
    for (int n = std::max(0, y - kGlowReach); n <= std::min(height_ - 1, y + kGlowReach); ++n) {
      auto& span = spans_[static_cast<std::size_t>(n)];
      span = {std::min(span.first, first), std::max(span.second, last)};
    }
  }
  relit_.clear();
  for (int y = 0; y < height_; ++y) {
    auto& span = spans_[static_cast<std::size_t>(y)];
    if (span.first > span.second) continue;
    relit_.push_back(y);
    const auto first = static_cast<std::size_t>(span.first);
    const auto last = static_cast<std::size_t>(span.second);
    float* out = light_.data() + static_cast<std::size_t>(y) * w;
    const std::span<const float> own = persistence.row(y);
    std::copy(own.begin() + static_cast<std::ptrdiff_t>(first),
              own.begin() + static_cast<std::ptrdiff_t>(last) + 1, out + first);
    for (std::size_t t = 0; t < kernel_.size(); ++t) {
      const int source = y + static_cast<int>(t) - kGlowReach;
      if (source < 0 || source >= height_) continue;
      const float weight = kGlowStrength * kernel_[t];
      const float* from = across_.data() + static_cast<std::size_t>(source) * w;
      for (std::size_t x = first; x <= last; ++x) out[x] += weight * from[x];
    }
    done_[static_cast<std::size_t>(y)] = span;
    span = {width_, -1};
  }
  return relit_;
}

}  // namespace panel
