// The halo of a lit stroke: light scattered in the tube's glass, a soft spread of each pixel's
// light over its neighbours, so that dense strokes glow brighter than a lone pixel. Worked out
// at the picture's own resolution, only around the rows whose light moved.
#pragma once

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "platform/look/persistence.h"

namespace panel {

// How far the halo reaches, in picture pixels, and how wide and how bright it is.
inline constexpr int kGlowReach = 3;
inline constexpr double kGlowSpread = 1.0;  // the standard deviation of its gaussian
inline constexpr float kGlowStrength = 0.35f;

class Glow {
 public:
  Glow(int width, int height);

  // The light of the rows near moved (top first), from persistence's light. Returns the rows
  // whose light was worked out again, top first.
  const std::vector<int>& spread(const Persistence& persistence, const std::vector<int>& moved);

  // The columns of row y worked out again at the last spread, first and last.
  std::pair<int, int> relit_span(int y) const { return done_[static_cast<std::size_t>(y)]; }
  // Row y's light: its own and its neighbours' halo; above 1 where both add up.
  std::span<const float> row(int y) const {
    return {light_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_),
            static_cast<std::size_t>(width_)};
  }

 private:
  int width_;
  int height_;
  std::array<float, 2 * kGlowReach + 1> kernel_{};  // normalised, centre in the middle
  std::vector<float> across_;                       // each row spread along itself
  std::vector<float> light_;
  std::vector<std::pair<int, int>> spans_;  // still to relight, none when first > last
  std::vector<std::pair<int, int>> done_;   // relit at the last spread
  std::vector<int> relit_;
};

}  // namespace panel
