#include "screens/status_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "figures/counter_digits.h"
#include "figures/emblems.h"
#include "tests/support/expected_geometry.h"
#include "tests/support/picture.h"
#include "tests/support/screen_builds.h"

namespace panel {
namespace {

using testing::count_lit;
using testing::kWarningArea;
using testing::lit_pixels;
using testing::Pixel;
using testing::Rect;

TEST(StatusScreen, PixelCounts) {
  Framebuffer layout;
  draw_status_layout(layout);
  EXPECT_EQ(count_lit(layout), 7990);

  Framebuffer fb;
  testing::build_status_screen(fb);
  EXPECT_EQ(count_lit(fb), 15796);
  EXPECT_EQ(count_lit(fb, {64, 0, 575, 255}), 15796);
}

TEST(StatusScreen, WarningAreaStaysEmptyWithEveryLetter) {
  for (const testing::ExpectedLetter& at : testing::kUnitLetters) {
    Framebuffer fb;
    testing::build_status_screen(fb);
    const auto letter = static_cast<UnitLetter>(at.key - 'a');
    for (const testing::Origin o : {at.status_left, at.status_right}) {
      draw_unit_letter(fb, letter, static_cast<std::int16_t>(o.x), static_cast<std::int16_t>(o.y));
    }
    EXPECT_EQ(count_lit(fb, kWarningArea), 0) << "letter " << at.key;
  }
}

// Each pointer row runs from column 240 to its right end; the middle row ends at 260,
// directly left of the rounds box.
TEST(StatusScreen, PointerRowsEndShortOfTheBox) {
  Framebuffer fb;
  draw_status_layout(fb);
  constexpr int kRightEnds[] = {241, 243, 245, 247, 249, 251, 253, 255, 257, 259, 260,
                                259, 257, 255, 253, 251, 249, 247, 245, 243, 241};
  for (int y = 104; y <= 124; ++y) {
    std::vector<Pixel> expected;
    for (int x = 240; x <= kRightEnds[y - 104]; ++x) expected.push_back({x, y});
    expected.push_back({261, y});  // the box side
    EXPECT_EQ(lit_pixels(fb, {230, y, 262, y}), expected) << "row " << y;
  }
  EXPECT_EQ(count_lit(fb, {230, 103, 260, 103}), 0);
  EXPECT_EQ(count_lit(fb, {230, 125, 260, 125}), 0);
}

TEST(StatusScreen, GaugeTicksBaseLinesAndSpines) {
  Framebuffer fb;
  draw_status_layout(fb);
  for (int i = 0; i < 12; ++i) {
    const int row = 84 + 12 * i;
    const int length = (row == 84 || row == 156) ? 12 : (row - 84) % 24 == 0 ? 8 : 4;
    for (const int spine : {474, 560}) {
      // Between the bar column and the spine only the tick is lit.
      std::vector<Pixel> expected;
      for (int x = spine - length; x <= spine; ++x) expected.push_back({x, row});
      EXPECT_EQ(lit_pixels(fb, {spine - 12, row, spine, row}), expected)
          << "tick row " << row << " at spine " << spine;
    }
  }
  for (const int spine : {474, 560}) {
    EXPECT_EQ(count_lit(fb, {spine - 32, 228, spine - 1, 228}), 32) << "base line";
    EXPECT_EQ(count_lit(fb, {spine, 84, spine, 228}), 145) << "spine";
    EXPECT_EQ(count_lit(fb, {spine - 28, 74, spine - 13, 227}), 0) << "bar column";
  }
}

TEST(StatusScreen, InitialHeatBarFillsRows159To227) {
  Framebuffer fb;
  draw_initial_heat(fb);
  EXPECT_EQ(lit_pixels(fb), testing::all_pixels({446, 159, 461, 227}));
}

// 500 and 33.33, each digit as a fresh cell shows it, well inside its box.
TEST(StatusScreen, InitialCountersInsideTheirBoxes) {
  struct Case {
    DigitCell cell;
    int digit;
  };
  const Case cases[] = {{DigitCell::RoundsHundreds, 5}, {DigitCell::RoundsTens, 0},
                        {DigitCell::RoundsUnits, 0},    {DigitCell::TimeTens, 3},
                        {DigitCell::TimeUnits, 3},      {DigitCell::TimeTenths, 3},
                        {DigitCell::TimeHundredths, 3}};
  Framebuffer fb;
  testing::build_status_screen(fb);
  for (const Case& c : cases) {
    const Point at = cell_origin(c.cell);
    const Rect cell{at.x, at.y, at.x + 19, at.y + 27};
    Framebuffer fresh;
    show_cell_digit(fresh, c.cell, c.digit);
    EXPECT_EQ(lit_pixels(fb, cell), lit_pixels(fresh)) << "cell " << static_cast<int>(c.cell);
  }

  Framebuffer rounds;
  draw_initial_rounds(rounds);
  EXPECT_TRUE(testing::all_inside(lit_pixels(rounds), {263, 86, 369, 136}));  // a pixel clear
  Framebuffer time;
  draw_initial_time(time);
  EXPECT_TRUE(testing::all_inside(lit_pixels(time), {243, 176, 389, 226}));
  EXPECT_EQ(count_lit(fb, {311, 209, 314, 212}), 16);  // the decimal point
  EXPECT_EQ(count_lit(fb, {299, 185, 326, 212}), 16);  // and nothing else between the cells
}

}  // namespace
}  // namespace panel
