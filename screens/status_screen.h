// The status screen: counters in their boxes, the Temp and R(M) gauges, labels and rings.
#pragma once

#include <cstdint>

#include "display/framebuffer.h"

namespace panel {

// The bar columns of the two gauges; a bar runs from its top row down to kBarBottom, the row
// directly above the base line.
struct BarColumn {
  std::int16_t left, right;
};
inline constexpr BarColumn kHeatBar{446, 461};
inline constexpr BarColumn kRangeBar{532, 547};
inline constexpr std::int16_t kBarBottom = 227;
inline constexpr std::int16_t kInitialHeatTop = 159;

void draw_status_layout(Framebuffer& fb);
void draw_initial_rounds(Framebuffer& fb);
void draw_initial_time(Framebuffer& fb);
void draw_initial_heat(Framebuffer& fb);

}  // namespace panel
