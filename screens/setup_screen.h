// The set-up screen: title band with the small rings, and the table of seven setting groups
// whose heading and option bands the selection walk inverts.
#pragma once

#include <cstdint>
#include <span>

#include "figures/stroke_font.h"

namespace panel {

inline constexpr std::int16_t kOptionBandRows = 15;

struct SetupOption {
  TextRun label;
  // The option's band starts two rows above its text.
  constexpr std::int16_t band_top() const { return static_cast<std::int16_t>(label.y - 2); }
};

struct SetupGroup {
  std::int16_t x1, x2;  // column interior; every band of the group spans it
  std::int16_t heading_top, heading_rows;
  std::span<const TextRun> heading;
  std::span<const SetupOption> options;  // top to bottom
};

// Groups 1 to 7 of the table, at index 0 to 6.
std::span<const SetupGroup> setup_groups();
// The two title lines, "MP 701-E" first.
std::span<const TextRun> setup_title_runs();

void draw_setup_layout(Framebuffer& fb);
void draw_setup_labels(Framebuffer& fb);

}  // namespace panel
