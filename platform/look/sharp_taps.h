// Sharp bilinear along one axis: the picture enlarged by a whole number with nearest neighbour,
// then scaled linearly the rest of the way, so that every pixel keeps the same thickness give
// or take one blend. Shared by the flat frame and the monitor's look.
#pragma once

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

}  // namespace panel
