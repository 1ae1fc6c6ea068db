// Sharp bilinear along one axis: the picture enlarged by a whole number with nearest neighbour,
// then scaled linearly the rest of the way, so that every pixel keeps the same thickness give
// or take one blend. Shared by the flat frame and the monitor's look.
#pragma once

#include <utility>
#include <vector>

namespace panel {

// The two picture pixels an output pixel blends, and the weight of the second, of kTapWhole.
struct SharpTap {
  int first;
  int second;
  int weight;
};
inline constexpr int kTapWhole = 256;

// For each of dest output pixels, from pixels picture pixels enlarged by factor first.
std::vector<SharpTap> sharp_taps(int pixels, int factor, int dest);

// For each of pixels picture pixels, the first and last output pixel of taps that blend it;
// first > last for one that none does.
std::vector<std::pair<int, int>> covered_by(const std::vector<SharpTap>& taps, int pixels);

}  // namespace panel
