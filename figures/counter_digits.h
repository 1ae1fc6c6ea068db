// The large counter digits and the seven 20 x 28 cells of the two counters.
#pragma once

#include <cstdint>

#include "figures/emblems.h"
#include "figures/figure.h"

namespace panel {

enum class DigitCell : std::uint8_t {
  RoundsHundreds,
  RoundsTens,
  RoundsUnits,
  TimeTens,
  TimeUnits,
  TimeTenths,
  TimeHundredths,
};

inline constexpr int kDigitCellWidth = 20;
inline constexpr int kDigitCellHeight = 28;

// The figure of digit d; a d outside 0 to 9 is drawn as 0.
Figure counter_digit(int d);
Point cell_origin(DigitCell cell);

// Turns off the 20 x 28 cell at (x, y), column by column with Clear lines.
void clear_digit_cell(Framebuffer& fb, std::int16_t x, std::int16_t y);
// Clears the cell, then draws digit d into it.
void draw_counter_digit(Framebuffer& fb, int d, std::int16_t x, std::int16_t y);
void show_cell_digit(Framebuffer& fb, DigitCell cell, int d);
void blank_cell(Framebuffer& fb, DigitCell cell);

}  // namespace panel
