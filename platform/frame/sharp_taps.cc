#include "platform/frame/sharp_taps.h"

#include <algorithm>

namespace panel {

// Output pixel o takes the enlargement at (o + 1/2) * texels / dest - 1/2, between two of its
// texels; each texel is picture pixel texel / factor.
std::vector<SharpTap> sharp_taps(int pixels, int factor, int dest) {
  const long long texels = static_cast<long long>(pixels) * factor;
  std::vector<SharpTap> result(static_cast<std::size_t>(dest));
  for (int o = 0; o < dest; ++o) {
    const long long at = (2LL * o + 1) * texels - dest;  // in units of 1 / (2 dest) texel
    const long long span = 2LL * dest;
    const long long left = at >= 0 ? at / span : -((-at + span - 1) / span);
    const long long fraction = at - left * span;
    const auto clamp = [&](long long t) {
      return static_cast<int>(std::clamp<long long>(t, 0, texels - 1) / factor);
    };
    SharpTap& tap = result[static_cast<std::size_t>(o)];
    tap.first = clamp(left);
    tap.second = clamp(left + 1);
    tap.weight = tap.first == tap.second ? 0 : static_cast<int>(fraction * kTapWhole / span);
  }
  return result;
}

std::vector<std::pair<int, int>> covered_by(const std::vector<SharpTap>& taps, int pixels) {
  const int outputs = static_cast<int>(taps.size());
  std::vector<std::pair<int, int>> covered(static_cast<std::size_t>(pixels), {outputs, -1});
  for (int o = 0; o < outputs; ++o) {
    const SharpTap& tap = taps[static_cast<std::size_t>(o)];
    for (const int p : {tap.first, tap.weight == 0 ? tap.first : tap.second}) {
      auto& [first, last] = covered[static_cast<std::size_t>(p)];
      first = std::min(first, o);
      last = std::max(last, o);
    }
  }
  return covered;
}

}  // namespace panel
