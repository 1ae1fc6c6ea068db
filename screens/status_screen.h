// The status screen: counters in their boxes, the Temp and R(M) gauges, labels and rings.
#pragma once

#include <cstdint>
#include <span>

#include "display/framebuffer.h"
#include "figures/stroke_font.h"

namespace panel {

// The bar columns of the two gauges; a bar runs from its top row down to kBarBottom, the row
// directly above the base line.
struct BarColumn {
  std::int16_t left, right;
};
inline constexpr BarColumn kHeatBar{446, 461};
inline constexpr BarColumn kRangeBar{532, 547};
inline constexpr std::int16_t kBarBottom = 227;
// The top tick's row: no bar reaches above it.
inline constexpr std::int16_t kScaleTop = 84;
inline constexpr std::int16_t kInitialHeatTop = 159;

// The labels of the counters and the gauges, in the order they are drawn.
std::span<const TextRun> status_labels();

void draw_status_layout(Framebuffer& fb);
void draw_initial_rounds(Framebuffer& fb);
void draw_initial_time(Framebuffer& fb);
void draw_initial_heat(Framebuffer& fb);

}  // namespace panel
