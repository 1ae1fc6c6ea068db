/*
 * Draws and erases large digits at fixed cells of the screen. A digit value selects a constant
 * list of strokes, a DigitCell selects an origin, and draw_figure adds the two together. Drawing
 * only turns pixels on, so a cell is cleared before its new digit goes in; that order is what lets
 * a counter be updated in place. The module keeps no record of what a cell shows, so callers
 * decide when a cell needs redrawing or blanking.
 */
#include "figures/counter_digits.h"

namespace panel {
namespace {

// clang-format off
// 0
constexpr FigureElement kDigit0[] = {
    seg(0, 3, 0, 24), seg(1, 2, 1, 25), seg(2, 1, 2, 26), seg(3, 0, 3, 27), seg(4, 0, 15, 0),
    seg(4, 1, 15, 1), seg(4, 2, 15, 2), seg(4, 3, 15, 3), seg(4, 24, 15, 24), seg(4, 25, 15, 25),
    seg(4, 26, 15, 26), seg(4, 27, 15, 27), seg(16, 0, 16, 27), seg(17, 1, 17, 26),
    seg(18, 2, 18, 25), seg(19, 3, 19, 24), seg(4, 16, 15, 5), seg(4, 17, 15, 6),
    seg(4, 18, 15, 7), seg(4, 19, 15, 8), seg(4, 20, 15, 9), seg(4, 21, 15, 10),
    seg(4, 22, 15, 11),
};
// 1
constexpr FigureElement kDigit1[] = {
    seg(4, 4, 4, 7), seg(5, 3, 5, 7), seg(6, 2, 6, 6), seg(7, 1, 7, 5), seg(8, 0, 8, 23),
    seg(9, 0, 9, 23), seg(10, 0, 10, 23), seg(11, 0, 11, 23), seg(4, 24, 15, 24),
    seg(4, 25, 15, 25), seg(4, 26, 15, 26), seg(4, 27, 15, 27),
};
// 2
constexpr FigureElement kDigit2[] = {
    seg(3, 0, 16, 0), seg(2, 1, 17, 1), seg(1, 2, 18, 2), seg(0, 3, 19, 3), seg(0, 4, 3, 4),
    seg(0, 5, 3, 5), seg(1, 6, 2, 6), seg(16, 4, 16, 14), seg(17, 4, 17, 13), seg(18, 2, 18, 12),
    seg(19, 3, 19, 11), seg(14, 12, 15, 12), seg(12, 13, 15, 13), seg(10, 14, 15, 14),
    seg(8, 15, 14, 15), seg(6, 16, 12, 16), seg(5, 17, 10, 17), seg(4, 18, 8, 18),
    seg(3, 19, 7, 19), seg(2, 20, 6, 20), seg(1, 21, 5, 21), seg(0, 22, 4, 22), seg(0, 23, 4, 23),
    seg(0, 24, 19, 24), seg(0, 25, 19, 25), seg(0, 26, 19, 26), seg(0, 27, 19, 27),
};
// 3
constexpr FigureElement kDigit3[] = {
    seg(0, 0, 19, 0), seg(0, 1, 19, 1), seg(0, 2, 19, 2), seg(0, 3, 19, 3), seg(16, 4, 16, 10),
    seg(17, 4, 17, 9), seg(18, 4, 18, 8), seg(19, 4, 19, 7), seg(15, 7, 15, 15),
    seg(14, 8, 14, 15), seg(13, 9, 13, 15), seg(12, 10, 12, 15), seg(11, 11, 11, 15),
    seg(10, 12, 10, 15), seg(9, 13, 9, 15), seg(8, 14, 8, 15), seg(16, 13, 16, 27),
    seg(17, 14, 17, 26), seg(18, 15, 18, 25), seg(19, 16, 19, 24), seg(0, 20, 0, 24),
    seg(1, 20, 1, 25), seg(2, 20, 2, 26), seg(3, 20, 3, 27), seg(4, 24, 15, 24),
    seg(4, 25, 15, 25), seg(4, 26, 15, 26), seg(4, 27, 15, 27),
};
// 4
constexpr FigureElement kDigit4[] = {
    seg(0, 12, 11, 1), seg(1, 12, 11, 2), seg(2, 12, 11, 3), seg(3, 12, 11, 4), seg(4, 12, 11, 5),
    seg(5, 12, 11, 6), seg(0, 13, 4, 13), seg(0, 14, 3, 14), seg(0, 15, 3, 15),
    seg(0, 16, 19, 16), seg(0, 17, 19, 17), seg(0, 18, 19, 18), seg(0, 19, 19, 19),
    seg(12, 0, 12, 27), seg(13, 0, 13, 27), seg(14, 0, 14, 27), seg(15, 0, 15, 27),
};
// 5
constexpr FigureElement kDigit5[] = {
    seg(0, 0, 19, 0), seg(0, 1, 19, 1), seg(0, 2, 19, 2), seg(0, 3, 19, 3), seg(0, 4, 3, 4),
    seg(0, 5, 3, 5), seg(0, 6, 3, 6), seg(0, 7, 3, 7), seg(0, 8, 16, 8), seg(0, 9, 17, 9),
    seg(0, 10, 18, 10), seg(0, 11, 19, 11), seg(16, 12, 16, 27), seg(17, 12, 17, 26),
    seg(18, 12, 18, 25), seg(19, 12, 19, 24), seg(0, 21, 3, 21), seg(0, 22, 3, 22),
    seg(0, 23, 3, 23), seg(0, 24, 15, 24), seg(1, 25, 15, 25), seg(2, 26, 15, 26),
    seg(3, 27, 15, 27),
};
// 6
constexpr FigureElement kDigit6[] = {
    seg(7, 0, 19, 0), seg(6, 1, 19, 1), seg(5, 2, 19, 2), seg(4, 3, 19, 3), seg(3, 4, 8, 4),
    seg(2, 5, 7, 5), seg(1, 6, 6, 6), seg(0, 7, 5, 7), seg(0, 8, 4, 8), seg(0, 9, 0, 24),
    seg(1, 9, 1, 25), seg(2, 9, 2, 26), seg(3, 9, 3, 27), seg(4, 12, 16, 12), seg(4, 13, 17, 13),
    seg(4, 14, 18, 14), seg(4, 15, 19, 15), seg(4, 24, 19, 24), seg(4, 25, 18, 25),
    seg(4, 26, 17, 26), seg(4, 27, 16, 27), seg(16, 16, 16, 23), seg(17, 16, 17, 23),
    seg(18, 16, 18, 23), seg(19, 16, 19, 23),
};
// 7
constexpr FigureElement kDigit7[] = {
    seg(0, 0, 19, 0), seg(0, 1, 19, 1), seg(0, 2, 19, 2), seg(0, 3, 19, 3), seg(4, 15, 15, 4),
    seg(5, 15, 16, 4), seg(6, 15, 17, 4), seg(7, 15, 18, 4), seg(8, 15, 19, 4), seg(4, 16, 4, 27),
    seg(5, 16, 5, 27), seg(6, 16, 6, 27), seg(7, 16, 7, 27),
};
// 8
constexpr FigureElement kDigit8[] = {
    seg(3, 0, 16, 0), seg(2, 1, 17, 1), seg(1, 2, 18, 2), seg(0, 3, 19, 3), seg(0, 4, 0, 11),
    seg(0, 16, 0, 23), seg(1, 2, 1, 12), seg(1, 15, 1, 23), seg(2, 4, 2, 23), seg(3, 4, 3, 23),
    seg(16, 4, 16, 23), seg(17, 4, 17, 23), seg(18, 4, 18, 12), seg(18, 15, 18, 23),
    seg(19, 4, 19, 11), seg(19, 16, 19, 23), seg(0, 24, 19, 24), seg(1, 25, 18, 25),
    seg(2, 26, 17, 26), seg(3, 27, 16, 27), seg(4, 12, 15, 12), seg(4, 13, 15, 13),
    seg(4, 14, 15, 14), seg(4, 15, 15, 15),
};
// 9
constexpr FigureElement kDigit9[] = {
    seg(3, 0, 16, 0), seg(2, 1, 17, 1), seg(1, 2, 18, 2), seg(0, 3, 19, 3), seg(0, 4, 0, 11),
    seg(1, 4, 1, 11), seg(2, 4, 2, 11), seg(3, 4, 3, 11), seg(0, 12, 15, 12), seg(1, 13, 15, 13),
    seg(2, 14, 15, 14), seg(3, 15, 15, 15), seg(16, 4, 16, 23), seg(17, 4, 17, 22),
    seg(18, 4, 18, 21), seg(19, 4, 19, 20), seg(15, 19, 15, 24), seg(14, 20, 14, 25),
    seg(13, 21, 13, 26), seg(12, 22, 12, 27), seg(11, 23, 11, 27), seg(0, 24, 10, 24),
    seg(0, 25, 10, 25), seg(0, 26, 10, 26), seg(0, 27, 10, 27),
};

// Indexed by the digit's value, so the order must stay 0 to 9. The strokes of each figure stay
// within columns 0 to 19 and rows 0 to 27, the area clear_digit_cell erases; a stroke outside it
// would survive the next update.
constexpr Figure kDigits[] = {kDigit0, kDigit1, kDigit2, kDigit3, kDigit4,
                              kDigit5, kDigit6, kDigit7, kDigit8, kDigit9};

// Indexed by DigitCell, so the rows must keep the enumerators' order: TimeTenths has value 5 and
// finds {327, 185}. Neighbouring cells are 24 pixels apart, 20 of digit and 4 of gap. Between
// TimeUnits and TimeTenths the step is 48: the units end at column 298 and the tenths begin at
// 327, which leaves 28 free columns that clearing a cell does not touch.
constexpr Point kCellOrigins[] = {
    {279, 95},   // RoundsHundreds
    {303, 95},   // RoundsTens
    {327, 95},   // RoundsUnits
    {255, 185},  // TimeTens
    {279, 185},  // TimeUnits
    {327, 185},  // TimeTenths: the decimal point stands in the gap before it
    {351, 185},  // TimeHundredths
};
// clang-format on

}  // namespace

// Takes a single digit and does not split a number: 10 and -1 both give the figure of 0. The
// returned span refers to a constant table, so it stays valid for the whole run.
Figure counter_digit(int d) {
  return kDigits[(d >= 0 && d <= 9) ? d : 0];
}

// The value indexes the table directly, so cell must be one of the seven enumerators.
Point cell_origin(DigitCell cell) {
  return kCellOrigins[static_cast<int>(cell)];
}

void clear_digit_cell(Framebuffer& fb, std::int16_t x, std::int16_t y) {
  // The last row belongs to the cell, hence the -1: with y 95 the lines run from row 95 to row
  // 122, which is 28 pixels.
  const auto bottom = static_cast<std::int16_t>(y + kDigitCellHeight - 1);
  for (int column = 0; column < kDigitCellWidth; ++column) {
    const auto cx = static_cast<std::int16_t>(x + column);
    draw_line(fb, cx, y, cx, bottom, RasterOp::Clear);
  }
}

void draw_counter_digit(Framebuffer& fb, int d, std::int16_t x, std::int16_t y) {
  // Without this step the old digit would show through, since Set never turns a pixel off: a 1
  // drawn over an 8 would keep the 8's sides.
  clear_digit_cell(fb, x, y);
  // Strokes of a digit may cross, as the 4's do at (12, 16). Set leaves such a pixel on, while
  // Invert would turn it off again at the second stroke.
  draw_figure(fb, counter_digit(d), x, y, RasterOp::Set);
}

// Redraws the whole cell even if it already shows d. The other cells are left alone.
void show_cell_digit(Framebuffer& fb, DigitCell cell, int d) {
  const Point at = cell_origin(cell);
  draw_counter_digit(fb, d, at.x, at.y);
}

// Leaves the cell dark, for instance for a suppressed leading zero. show_cell_digit cannot do
// this, because it draws an out-of-range digit as 0.
void blank_cell(Framebuffer& fb, DigitCell cell) {
  const Point at = cell_origin(cell);
  clear_digit_cell(fb, at.x, at.y);
}

}  // namespace panel
