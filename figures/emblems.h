// The corner emblems: a thin ring on each screen and the large unit letter inside it.
#pragma once

#include <cstdint>

#include "figures/figure.h"

namespace panel {

enum class UnitRing : std::uint8_t { SmallRing, LargeRing };
enum class UnitLetter : std::uint8_t { A, B, C, D };

struct Point {
  std::int16_t x, y;
};

// Where a letter stands in the two rings of each screen; each screen draws the left one first.
struct LetterPlacement {
  Point setup_left, setup_right, status_left, status_right;
};

Figure unit_ring_figure(UnitRing ring);
Figure unit_letter_figure(UnitLetter letter);
const LetterPlacement& letter_placement(UnitLetter letter);

void draw_unit_ring(Framebuffer& fb, UnitRing ring, std::int16_t x, std::int16_t y);
void draw_unit_letter(Framebuffer& fb, UnitLetter letter, std::int16_t x, std::int16_t y);

}  // namespace panel
