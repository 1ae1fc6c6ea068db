#include "figures/counter_digits.h"

#include <gtest/gtest.h>

#include <vector>

#include "screens/status_screen.h"
#include "tests/support/picture.h"

namespace panel {
namespace {

using testing::changed_pixels;
using testing::lit_pixels;
using testing::Pixel;
using testing::Rect;

struct CellCase {
  DigitCell cell;
  Rect covers;
};
// clang-format off
const CellCase kCells[] = {
    {DigitCell::RoundsHundreds, {279, 95, 298, 122}},
    {DigitCell::RoundsTens,     {303, 95, 322, 122}},
    {DigitCell::RoundsUnits,    {327, 95, 346, 122}},
    {DigitCell::TimeTens,       {255, 185, 274, 212}},
    {DigitCell::TimeUnits,      {279, 185, 298, 212}},
    {DigitCell::TimeTenths,     {327, 185, 346, 212}},
    {DigitCell::TimeHundredths, {351, 185, 370, 212}},
};
// clang-format on

// The digit as it appears in an empty cell at (x, y).
std::vector<Pixel> fresh_digit(int d, int x, int y) {
  Framebuffer fb;
  draw_counter_digit(fb, d, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  return lit_pixels(fb);
}

TEST(DigitCell, OriginsOfTheSevenCells) {
  for (const CellCase& c : kCells) {
    const Point at = cell_origin(c.cell);
    EXPECT_EQ((Pixel{at.x, at.y}), (Pixel{c.covers.x1, c.covers.y1}))
        << "cell " << static_cast<int>(c.cell);
  }
}

TEST(CounterDigit, FillsItsCell) {
  for (int d = 0; d <= 9; ++d) {
    // The 1 uses columns 4 to 15 only; every other digit spans the whole 20 x 28 box.
    const Rect expected = d == 1 ? Rect{104, 50, 115, 77} : Rect{100, 50, 119, 77};
    EXPECT_EQ(testing::bounds(fresh_digit(d, 100, 50)), expected) << "digit " << d;
  }
}

TEST(ClearDigitCell, TurnsOffTheCellsPixelsAndNoOthers) {
  Framebuffer fb;
  testing::fill_all(fb);
  const Framebuffer all_on = fb;
  clear_digit_cell(fb, 279, 95);
  EXPECT_EQ(changed_pixels(all_on, fb), testing::all_pixels({279, 95, 298, 122}));
}

// Over a lit area the cell ends up holding the digit alone, and nothing around it changes.
TEST(DrawCounterDigit, ReplacesAnAllOnCellExactly) {
  constexpr Rect kCell{327, 185, 346, 212};
  for (int d = 0; d <= 9; ++d) {
    Framebuffer fb;
    testing::fill_all(fb);
    const Framebuffer all_on = fb;
    draw_counter_digit(fb, d, 327, 185);
    EXPECT_TRUE(testing::all_inside(changed_pixels(all_on, fb), kCell)) << "digit " << d;
    EXPECT_EQ(lit_pixels(fb, kCell), fresh_digit(d, 327, 185)) << "digit " << d;
  }
}

TEST(DrawCounterDigit, OutOfRangeDrawsTheZero) {
  const std::vector<Pixel> zero = fresh_digit(0, 303, 95);
  for (const int d : {10, -1, -32768}) {
    Framebuffer fb;
    draw_counter_digit(fb, 8, 303, 95);
    draw_counter_digit(fb, d, 303, 95);
    EXPECT_EQ(lit_pixels(fb), zero) << "digit " << d;
  }
}

TEST(ShowCellDigit, SecondDigitReplacesTheFirstInEveryCell) {
  for (const CellCase& c : kCells) {
    for (const auto& [first, second] : {std::pair{8, 1}, std::pair{0, 7}, std::pair{4, 4}}) {
      Framebuffer fb;
      show_cell_digit(fb, c.cell, first);
      show_cell_digit(fb, c.cell, second);
      EXPECT_EQ(lit_pixels(fb), fresh_digit(second, c.covers.x1, c.covers.y1))
          << "cell " << static_cast<int>(c.cell) << ", " << first << " then " << second;
    }
  }
}

// Blanking the tens of seconds leaves the decimal point and the time box as they were.
TEST(BlankCell, TimeTensClearsItsCellOnly) {
  Framebuffer fb;
  draw_status_layout(fb);
  draw_initial_time(fb);
  const Framebuffer before = fb;
  blank_cell(fb, DigitCell::TimeTens);
  constexpr Rect kCell{255, 185, 274, 212};
  const std::vector<Pixel> changed = changed_pixels(before, fb);
  EXPECT_FALSE(changed.empty());
  EXPECT_TRUE(testing::all_inside(changed, kCell));
  EXPECT_EQ(testing::count_lit(fb, kCell), 0);
  EXPECT_EQ(testing::count_lit(fb, {311, 209, 314, 212}), 16);  // the decimal point
}

}  // namespace
}  // namespace panel
