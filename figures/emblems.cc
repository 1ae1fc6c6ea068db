/*
 * Holds the strokes of two ring outlines and four letters, and the positions at which the letters
 * stand. Rings and letters are drawn by separate calls, each handing a constant figure to
 * draw_figure with Set. Nothing is cleared first, so a ring and a letter can be drawn in either
 * order without harming each other, but a letter drawn over a different one leaves both visible.
 * The draw calls take plain coordinates and do not consult the placement table; the caller looks
 * up a placement and passes the chosen point on.
 */
#include "figures/emblems.h"

namespace panel {
namespace {

// clang-format off
// SmallRing: 28 segments, 8 single pixels
constexpr FigureElement kSmallRing[] = {
    seg(13, 0, 20, 0), seg(21, 1, 23, 1), seg(24, 2, 25, 2), dot(26, 3), seg(27, 4, 28, 4),
    seg(29, 5, 29, 6), dot(30, 7), seg(31, 8, 31, 9), seg(32, 10, 32, 12), seg(33, 12, 33, 20),
    seg(21, 32, 23, 32), seg(24, 31, 25, 31), dot(26, 30), seg(27, 29, 28, 29),
    seg(29, 27, 29, 28), dot(30, 26), seg(31, 24, 31, 25), seg(32, 21, 32, 23),
    seg(13, 33, 20, 33), seg(10, 32, 12, 32), seg(8, 31, 9, 31), dot(7, 30), seg(5, 29, 6, 29),
    seg(4, 27, 4, 28), dot(3, 26), seg(2, 24, 2, 25), seg(1, 21, 1, 23), seg(0, 13, 0, 20),
    seg(10, 1, 12, 1), seg(8, 2, 9, 2), dot(7, 3), seg(5, 4, 6, 4), seg(4, 5, 4, 6), dot(3, 7),
    seg(2, 8, 2, 9), seg(1, 10, 1, 12),
};
// LargeRing: 36 segments, 12 single pixels
constexpr FigureElement kLargeRing[] = {
    seg(17, 0, 25, 0), seg(26, 1, 28, 1), seg(29, 2, 30, 2), seg(31, 3, 32, 3), dot(33, 4),
    seg(34, 5, 35, 5), dot(36, 6), seg(37, 7, 37, 8), dot(38, 9), seg(39, 10, 39, 11),
    seg(40, 12, 40, 13), seg(41, 14, 41, 16), seg(42, 17, 42, 25), seg(26, 41, 28, 41),
    seg(29, 40, 30, 40), seg(31, 39, 32, 39), dot(33, 38), seg(34, 37, 35, 37), dot(36, 36),
    seg(37, 34, 37, 35), dot(38, 33), seg(39, 31, 39, 32), seg(40, 29, 40, 30),
    seg(41, 26, 41, 28), seg(17, 42, 25, 42), seg(14, 41, 16, 41), seg(12, 40, 13, 40),
    seg(10, 39, 11, 39), dot(9, 38), seg(7, 37, 8, 37), dot(6, 36), seg(5, 34, 5, 35), dot(4, 33),
    seg(3, 31, 3, 32), seg(2, 29, 2, 30), seg(1, 26, 1, 28), seg(0, 17, 0, 25), seg(14, 1, 16, 1),
    seg(12, 2, 13, 2), seg(10, 3, 11, 3), dot(9, 4), seg(7, 5, 8, 5), dot(6, 6), seg(5, 7, 5, 8),
    dot(4, 9), seg(3, 10, 3, 11), seg(2, 12, 2, 13), seg(1, 14, 1, 16),
};
// UnitLetter A: 24 segments, 0 single pixels
constexpr FigureElement kUnitLetterA[] = {
    seg(0, 8, 0, 27), seg(1, 6, 1, 27), seg(2, 5, 2, 27), seg(3, 4, 3, 27), seg(4, 3, 4, 8),
    seg(5, 2, 5, 6), seg(6, 2, 6, 5), seg(7, 1, 7, 4), seg(8, 1, 8, 4), seg(9, 0, 9, 3),
    seg(10, 0, 10, 3), seg(11, 1, 11, 4), seg(12, 1, 12, 4), seg(13, 2, 13, 5), seg(14, 2, 14, 6),
    seg(15, 3, 15, 8), seg(16, 4, 16, 27), seg(17, 5, 17, 27), seg(18, 6, 18, 27),
    seg(19, 8, 19, 27), seg(4, 16, 15, 16), seg(4, 17, 15, 17), seg(4, 18, 15, 18),
    seg(4, 19, 15, 19),
};
// UnitLetter B: 32 segments, 0 single pixels
constexpr FigureElement kUnitLetterB[] = {
    seg(0, 0, 0, 27), seg(1, 0, 1, 27), seg(2, 0, 2, 27), seg(3, 0, 3, 27), seg(4, 0, 14, 0),
    seg(4, 1, 16, 1), seg(4, 2, 17, 2), seg(4, 3, 18, 3), seg(14, 4, 18, 4), seg(15, 5, 19, 5),
    seg(15, 6, 19, 6), seg(16, 7, 19, 7), seg(16, 8, 19, 8), seg(15, 9, 19, 9),
    seg(15, 10, 19, 10), seg(14, 11, 18, 11), seg(4, 12, 18, 12), seg(4, 13, 17, 13),
    seg(4, 14, 17, 14), seg(4, 15, 18, 15), seg(14, 16, 18, 16), seg(15, 17, 19, 17),
    seg(15, 18, 19, 18), seg(16, 19, 19, 19), seg(16, 20, 19, 20), seg(15, 21, 19, 21),
    seg(15, 22, 19, 22), seg(14, 23, 18, 23), seg(4, 24, 18, 24), seg(4, 25, 17, 25),
    seg(4, 26, 16, 26), seg(4, 27, 14, 27),
};
// UnitLetter C: 24 segments, 0 single pixels
constexpr FigureElement kUnitLetterC[] = {
    seg(5, 0, 14, 0), seg(3, 1, 16, 1), seg(2, 2, 17, 2), seg(1, 3, 18, 3), seg(1, 4, 5, 4),
    seg(14, 4, 18, 4), seg(0, 5, 4, 5), seg(15, 5, 19, 5), seg(16, 6, 19, 6), seg(16, 7, 19, 7),
    seg(0, 6, 0, 21), seg(1, 6, 1, 21), seg(2, 6, 2, 21), seg(3, 6, 3, 21), seg(16, 20, 19, 20),
    seg(16, 21, 19, 21), seg(15, 22, 19, 22), seg(14, 23, 18, 23), seg(0, 22, 4, 22),
    seg(1, 23, 5, 23), seg(1, 24, 18, 24), seg(2, 25, 17, 25), seg(3, 26, 16, 26),
    seg(5, 27, 14, 27),
};
// UnitLetter D: 20 segments, 0 single pixels
constexpr FigureElement kUnitLetterD[] = {
    seg(0, 0, 0, 27), seg(1, 0, 1, 27), seg(2, 0, 2, 27), seg(3, 0, 3, 27), seg(4, 0, 14, 0),
    seg(4, 1, 16, 1), seg(4, 2, 17, 2), seg(4, 3, 18, 3), seg(14, 4, 18, 4), seg(15, 5, 19, 5),
    seg(16, 6, 16, 21), seg(17, 6, 17, 21), seg(18, 6, 18, 21), seg(19, 6, 19, 21),
    seg(15, 22, 19, 22), seg(14, 23, 18, 23), seg(4, 24, 18, 24), seg(4, 25, 17, 25),
    seg(4, 26, 16, 26), seg(4, 27, 14, 27),
};

// Indexed by UnitLetter, so the rows must stay in the order A to D. Each point is the top-left
// corner of the letter's 20 x 28 box, not of the ring around it. Left and right copies lie 463
// columns apart on the setup screen and 447 on the status screen for every letter, as 78 to 541
// and 87 to 534 for A. B and D stand one column further right than A and C, so a letter's points
// cannot be reused for another.
constexpr LetterPlacement kPlacements[] = {
    // setup left, setup right, status left, status right
    {{78, 5}, {541, 5}, {87, 11}, {534, 11}},  // A
    {{79, 7}, {542, 7}, {88, 11}, {535, 11}},  // B
    {{78, 7}, {541, 7}, {87, 11}, {534, 11}},  // C
    {{79, 7}, {542, 7}, {88, 11}, {535, 11}},  // D
};
// clang-format on

constexpr Figure kLetters[] = {kUnitLetterA, kUnitLetterB, kUnitLetterC, kUnitLetterD};

}  // namespace

// The small ring fills a 34 x 34 box and the large one 43 x 43, both measured from their own
// top-left corner, so exchanging rings at the same origin also moves the centre. A value other
// than SmallRing gives the large ring.
Figure unit_ring_figure(UnitRing ring) {
  return ring == UnitRing::SmallRing ? Figure{kSmallRing} : Figure{kLargeRing};
}

// The letter's value is the index, so kLetters must follow the enumerators' order and a new letter
// needs an entry both there and in kPlacements.
Figure unit_letter_figure(UnitLetter letter) {
  return kLetters[static_cast<int>(letter)];
}

// The reference is to a constant table and stays valid for the whole run.
const LetterPlacement& letter_placement(UnitLetter letter) {
  return kPlacements[static_cast<int>(letter)];
}

// Set suits the rings because their single pixels are turned on whatever the operation is; with
// Clear or Invert the segments would change and those pixels would stay lit.
void draw_unit_ring(Framebuffer& fb, UnitRing ring, std::int16_t x, std::int16_t y) {
  draw_figure(fb, unit_ring_figure(ring), x, y, RasterOp::Set);
}

// Pixels between the strokes are left as they were, so the background shows through the letter's
// openings.
void draw_unit_letter(Framebuffer& fb, UnitLetter letter, std::int16_t x, std::int16_t y) {
  draw_figure(fb, unit_letter_figure(letter), x, y, RasterOp::Set);
}

}  // namespace panel
