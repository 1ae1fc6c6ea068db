// The 57 glyphs of the stroke font, segment by segment in drawing order, relative to the
// top-left corner of the glyph cell. LargeCaps and Lower share row 13 as baseline.
#include "figures/stroke_font.h"

namespace panel {
namespace {

// clang-format off
// LargeCaps 0: width 10, rows 0-13
constexpr FigureElement kLargeCapsDigit0[] = {
    seg(0, 2, 0, 11), seg(1, 2, 1, 11), seg(2, 0, 7, 0), seg(2, 1, 7, 1), seg(2, 12, 7, 12),
    seg(2, 13, 7, 13), seg(8, 2, 8, 11), seg(9, 2, 9, 11), seg(2, 8, 7, 3), seg(2, 9, 7, 4),
};
// LargeCaps 1: width 6, rows 0-13
constexpr FigureElement kLargeCapsDigit1[] = {
    seg(2, 0, 2, 11), seg(3, 0, 3, 11), seg(0, 12, 5, 12), seg(0, 13, 5, 13), seg(0, 2, 1, 2),
    seg(0, 3, 1, 3),
};
// LargeCaps 5: width 10, rows 0-13
constexpr FigureElement kLargeCapsDigit5[] = {
    seg(0, 0, 9, 0), seg(0, 1, 9, 1), seg(0, 2, 1, 2), seg(0, 3, 1, 3), seg(0, 4, 7, 4),
    seg(0, 5, 7, 5), seg(8, 6, 8, 11), seg(9, 6, 9, 11), seg(0, 10, 1, 10), seg(0, 11, 1, 11),
    seg(2, 12, 7, 12), seg(2, 13, 7, 13),
};
// LargeCaps 7: width 10, rows 0-13
constexpr FigureElement kLargeCapsDigit7[] = {
    seg(0, 0, 9, 0), seg(0, 1, 9, 1), seg(6, 4, 7, 4), seg(6, 5, 7, 5), seg(4, 6, 5, 6),
    seg(4, 7, 5, 7), seg(2, 8, 2, 13), seg(3, 8, 3, 13), seg(8, 2, 9, 2), seg(8, 3, 9, 3),
};
// LargeCaps A: width 10, rows 0-13
constexpr FigureElement kLargeCapsA[] = {
    seg(0, 4, 0, 13), seg(1, 3, 1, 13), seg(2, 2, 2, 4), seg(3, 1, 3, 3), seg(4, 0, 4, 2),
    seg(5, 0, 5, 2), seg(6, 1, 6, 3), seg(7, 2, 7, 4), seg(8, 3, 8, 13), seg(9, 4, 9, 13),
    seg(2, 8, 7, 8), seg(2, 9, 7, 9),
};
// LargeCaps C: width 10, rows 0-13
constexpr FigureElement kLargeCapsC[] = {
    seg(2, 0, 7, 0), seg(1, 1, 8, 1), seg(0, 2, 2, 2), seg(7, 2, 9, 2), seg(8, 3, 9, 3),
    seg(0, 3, 0, 10), seg(1, 3, 1, 10), seg(0, 11, 2, 11), seg(8, 10, 9, 10), seg(7, 11, 9, 11),
    seg(1, 12, 8, 12), seg(2, 13, 7, 13),
};
// LargeCaps E: width 10, rows 0-13
constexpr FigureElement kLargeCapsE[] = {
    seg(0, 0, 9, 0), seg(0, 1, 9, 1), seg(2, 6, 7, 6), seg(2, 7, 7, 7), seg(2, 12, 9, 12),
    seg(2, 13, 9, 13), seg(0, 2, 0, 13), seg(1, 2, 1, 13),
};
// LargeCaps I: width 6, rows 0-13
constexpr FigureElement kLargeCapsI[] = {
    seg(0, 0, 5, 0), seg(0, 1, 5, 1), seg(2, 2, 2, 11), seg(3, 2, 3, 11), seg(0, 12, 5, 12),
    seg(0, 13, 5, 13),
};
// LargeCaps L: width 10, rows 0-13
constexpr FigureElement kLargeCapsL[] = {
    seg(0, 0, 0, 13), seg(1, 0, 1, 13), seg(2, 12, 9, 12), seg(2, 13, 9, 13),
};
// LargeCaps M: width 10, rows 0-13
constexpr FigureElement kLargeCapsM[] = {
    seg(0, 0, 0, 13), seg(1, 0, 1, 13), seg(2, 1, 4, 3), seg(2, 2, 4, 4), seg(2, 3, 4, 5),
    seg(5, 5, 7, 3), seg(5, 4, 7, 2), seg(5, 3, 7, 1), seg(8, 0, 8, 13), seg(9, 0, 9, 13),
};
// LargeCaps N: width 10, rows 0-13
constexpr FigureElement kLargeCapsN[] = {
    seg(0, 0, 0, 13), seg(1, 0, 1, 13), seg(2, 2, 7, 7), seg(2, 3, 7, 8), seg(2, 4, 7, 9),
    seg(2, 5, 7, 10), seg(8, 0, 8, 13), seg(9, 0, 9, 13),
};
// LargeCaps O: width 10, rows 0-13
constexpr FigureElement kLargeCapsO[] = {
    seg(0, 2, 0, 11), seg(1, 1, 1, 12), seg(2, 0, 2, 2), seg(2, 11, 2, 13), seg(3, 0, 6, 0),
    seg(3, 1, 6, 1), seg(3, 12, 6, 12), seg(3, 13, 6, 13), seg(7, 0, 7, 2), seg(7, 11, 7, 13),
    seg(8, 1, 8, 12), seg(9, 2, 9, 11),
};
// LargeCaps P: width 10, rows 0-13
constexpr FigureElement kLargeCapsP[] = {
    seg(0, 0, 0, 13), seg(1, 0, 1, 13), seg(2, 0, 7, 0), seg(2, 1, 8, 1), seg(7, 2, 9, 2),
    seg(8, 3, 9, 3), seg(8, 4, 9, 4), seg(7, 5, 9, 5), seg(2, 6, 8, 6), seg(2, 7, 7, 7),
};
// LargeCaps R: width 10, rows 0-13
constexpr FigureElement kLargeCapsR[] = {
    seg(0, 0, 7, 0), seg(0, 1, 8, 1), seg(0, 2, 0, 13), seg(1, 2, 1, 13), seg(7, 2, 9, 2),
    seg(8, 3, 9, 3), seg(8, 4, 9, 4), seg(7, 5, 9, 5), seg(2, 6, 8, 6), seg(2, 7, 7, 7),
    seg(3, 8, 8, 13), seg(4, 8, 9, 13), seg(5, 8, 9, 12),
};
// LargeCaps S: width 10, rows 0-13
constexpr FigureElement kLargeCapsS[] = {
    seg(2, 0, 7, 0), seg(1, 1, 8, 1), seg(0, 2, 2, 2), seg(7, 2, 9, 2), seg(0, 3, 1, 3),
    seg(8, 3, 9, 3), seg(0, 4, 1, 4), seg(0, 5, 2, 5), seg(1, 6, 7, 6), seg(2, 7, 8, 7),
    seg(7, 8, 9, 8), seg(8, 9, 9, 9), seg(0, 10, 1, 10), seg(8, 10, 9, 10), seg(0, 11, 2, 11),
    seg(7, 11, 9, 11), seg(1, 12, 8, 12), seg(2, 13, 7, 13),
};
// LargeCaps T: width 10, rows 0-13
constexpr FigureElement kLargeCapsT[] = {
    seg(0, 0, 9, 0), seg(0, 1, 9, 1), seg(4, 2, 4, 13), seg(5, 2, 5, 13),
};
// LargeCaps U: width 10, rows 0-13
constexpr FigureElement kLargeCapsU[] = {
    seg(0, 0, 0, 11), seg(1, 0, 1, 12), seg(2, 11, 2, 13), seg(3, 12, 5, 12), seg(3, 13, 5, 13),
    seg(6, 11, 6, 13), seg(7, 10, 7, 12), seg(8, 0, 8, 13), seg(9, 0, 9, 13),
};
// LargeCaps W: width 10, rows 0-13
constexpr FigureElement kLargeCapsW[] = {
    seg(0, 0, 0, 13), seg(1, 0, 1, 13), seg(2, 10, 4, 8), seg(2, 11, 4, 9), seg(2, 12, 4, 10),
    seg(5, 10, 7, 12), seg(5, 9, 7, 11), seg(5, 8, 7, 10), seg(8, 0, 8, 13), seg(9, 0, 9, 13),
};
// LargeCaps Y: width 10, rows 0-13
constexpr FigureElement kLargeCapsY[] = {
    seg(0, 0, 0, 3), seg(1, 0, 1, 4), seg(2, 3, 2, 5), seg(3, 3, 3, 6), seg(4, 5, 4, 13),
    seg(5, 5, 5, 13), seg(6, 4, 6, 6), seg(7, 3, 7, 5), seg(8, 0, 8, 4), seg(9, 0, 9, 3),
};
// LargeCaps -: width 10, rows 6-7
constexpr FigureElement kLargeCapsHyphen[] = {
    seg(0, 6, 9, 6), seg(0, 7, 9, 7),
};
// SmallCaps A: width 7, rows 0-10
constexpr FigureElement kSmallCapsA[] = {
    seg(0, 2, 0, 10), seg(1, 1, 1, 10), seg(2, 0, 2, 2), seg(3, 0, 3, 1), seg(4, 0, 4, 2),
    seg(5, 1, 5, 10), seg(6, 2, 6, 10), seg(2, 5, 4, 5), seg(2, 6, 4, 6),
};
// SmallCaps B: width 7, rows 0-10
constexpr FigureElement kSmallCapsB[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 0, 4, 0), seg(2, 1, 4, 1), seg(2, 4, 4, 4),
    seg(2, 5, 4, 5), seg(2, 9, 4, 9), seg(2, 10, 4, 10), seg(5, 0, 5, 10), seg(6, 1, 6, 3),
    seg(6, 6, 6, 9),
};
// SmallCaps C: width 7, rows 0-10
constexpr FigureElement kSmallCapsC[] = {
    seg(0, 1, 0, 9), seg(1, 0, 1, 10), seg(2, 0, 4, 0), seg(2, 1, 4, 1), seg(2, 9, 4, 9),
    seg(2, 10, 4, 10), seg(5, 0, 5, 2), seg(5, 8, 5, 10), seg(6, 1, 6, 2), seg(6, 8, 6, 9),
};
// SmallCaps D: width 7, rows 0-10
constexpr FigureElement kSmallCapsD[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 0, 4, 0), seg(2, 1, 4, 1), seg(2, 9, 4, 9),
    seg(2, 10, 4, 10), seg(5, 0, 5, 10), seg(6, 1, 6, 9),
};
// SmallCaps E: width 7, rows 0-10
constexpr FigureElement kSmallCapsE[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 0, 6, 0), seg(2, 1, 6, 1), seg(2, 9, 6, 9),
    seg(2, 10, 6, 10), seg(2, 4, 4, 4), seg(2, 5, 4, 5),
};
// SmallCaps F: width 7, rows 0-10
constexpr FigureElement kSmallCapsF[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 0, 6, 0), seg(2, 1, 6, 1), seg(2, 4, 4, 4),
    seg(2, 5, 4, 5),
};
// SmallCaps G: width 7, rows 0-10
constexpr FigureElement kSmallCapsG[] = {
    seg(0, 1, 0, 9), seg(1, 0, 1, 10), seg(2, 0, 5, 0), seg(2, 1, 6, 1), seg(3, 5, 6, 5),
    seg(3, 6, 6, 6), seg(5, 7, 6, 7), seg(5, 8, 6, 8), seg(2, 9, 6, 9), seg(2, 10, 6, 10),
};
// SmallCaps H: width 7, rows 0-10
constexpr FigureElement kSmallCapsH[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 4, 4, 4), seg(2, 5, 4, 5), seg(5, 0, 5, 10),
    seg(6, 0, 6, 10),
};
// SmallCaps I: width 6, rows 0-10
constexpr FigureElement kSmallCapsI[] = {
    seg(0, 0, 5, 0), seg(0, 1, 5, 1), seg(2, 2, 2, 8), seg(3, 2, 3, 8), seg(0, 9, 5, 9),
    seg(0, 10, 5, 10),
};
// SmallCaps L: width 7, rows 0-10
constexpr FigureElement kSmallCapsL[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 9, 6, 9), seg(2, 10, 6, 10),
};
// SmallCaps M: width 7, rows 0-10
constexpr FigureElement kSmallCapsM[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 1, 2, 3), seg(3, 2, 3, 4), seg(4, 1, 4, 3),
    seg(5, 0, 5, 10), seg(6, 0, 6, 10),
};
// SmallCaps N: width 7, rows 0-10
constexpr FigureElement kSmallCapsN[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 2, 2, 4), seg(3, 3, 3, 5), seg(4, 4, 4, 6),
    seg(5, 0, 5, 10), seg(6, 0, 6, 10),
};
// SmallCaps O: width 7, rows 0-10
constexpr FigureElement kSmallCapsO[] = {
    seg(0, 1, 0, 9), seg(1, 0, 1, 10), seg(2, 0, 4, 0), seg(2, 1, 4, 1), seg(2, 9, 4, 9),
    seg(2, 10, 4, 10), seg(5, 0, 5, 10), seg(6, 1, 6, 9),
};
// SmallCaps P: width 7, rows 0-10
constexpr FigureElement kSmallCapsP[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 0, 4, 0), seg(2, 1, 4, 1), seg(2, 4, 4, 4),
    seg(2, 5, 4, 5), seg(5, 0, 5, 5), seg(6, 1, 6, 4),
};
// SmallCaps R: width 7, rows 0-10
constexpr FigureElement kSmallCapsR[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 0, 4, 0), seg(2, 1, 4, 1), seg(2, 4, 4, 4),
    seg(2, 5, 4, 5), seg(2, 6, 4, 6), seg(4, 7, 4, 8), seg(5, 7, 5, 10), seg(5, 0, 5, 5),
    seg(6, 1, 6, 4), seg(6, 9, 6, 10),
};
// SmallCaps S: width 7, rows 0-10
constexpr FigureElement kSmallCapsS[] = {
    seg(1, 0, 5, 0), seg(0, 1, 6, 1), seg(0, 2, 1, 2), seg(5, 2, 6, 2), seg(0, 3, 1, 3),
    seg(0, 4, 5, 4), seg(1, 5, 6, 5), seg(5, 6, 6, 6), seg(5, 7, 6, 7), seg(0, 8, 1, 8),
    seg(5, 8, 6, 8), seg(0, 9, 6, 9), seg(1, 10, 5, 10),
};
// SmallCaps T: width 6, rows 0-10
constexpr FigureElement kSmallCapsT[] = {
    seg(0, 0, 5, 0), seg(0, 1, 5, 1), seg(2, 2, 2, 10), seg(3, 2, 3, 10),
};
// SmallCaps U: width 7, rows 0-10
constexpr FigureElement kSmallCapsU[] = {
    seg(0, 0, 0, 9), seg(1, 0, 1, 10), seg(2, 9, 4, 9), seg(2, 10, 4, 10), seg(5, 0, 5, 10),
    seg(6, 0, 6, 9),
};
// SmallCaps V: width 7, rows 0-10
constexpr FigureElement kSmallCapsV[] = {
    seg(0, 0, 0, 2), seg(1, 0, 1, 5), seg(2, 3, 2, 8), seg(3, 6, 3, 10), seg(4, 3, 4, 8),
    seg(5, 0, 5, 5), seg(6, 0, 6, 2),
};
// SmallCaps W: width 7, rows 0-10
constexpr FigureElement kSmallCapsW[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 9), seg(2, 6, 2, 8), seg(3, 5, 3, 7), seg(4, 6, 4, 8),
    seg(5, 0, 5, 9), seg(6, 0, 6, 10),
};
// SmallCaps Y: width 6, rows 0-10
constexpr FigureElement kSmallCapsY[] = {
    seg(0, 0, 0, 3), seg(1, 0, 1, 4), seg(2, 4, 2, 10), seg(3, 4, 3, 10), seg(4, 0, 4, 4),
    seg(5, 0, 5, 3),
};
// SmallCaps -: width 7, rows 4-5
constexpr FigureElement kSmallCapsHyphen[] = {
    seg(0, 4, 6, 4), seg(0, 5, 6, 5),
};
// Lower a: width 10, rows 4-13
constexpr FigureElement kLowerA[] = {
    seg(2, 4, 7, 4), seg(2, 5, 8, 5), seg(7, 6, 9, 6), seg(8, 7, 9, 7), seg(2, 8, 9, 8),
    seg(1, 9, 9, 9), seg(0, 10, 1, 10), seg(8, 10, 9, 10), seg(0, 11, 1, 11), seg(8, 11, 9, 11),
    seg(1, 12, 9, 12), seg(2, 13, 9, 13),
};
// Lower c: width 10, rows 4-13
constexpr FigureElement kLowerC[] = {
    seg(2, 4, 9, 4), seg(1, 5, 9, 5), seg(0, 6, 2, 6), seg(0, 7, 0, 10), seg(1, 7, 1, 10),
    seg(0, 11, 2, 11), seg(1, 12, 9, 12), seg(2, 13, 9, 13),
};
// Lower d: width 10, rows 0-13
constexpr FigureElement kLowerD[] = {
    seg(2, 4, 9, 4), seg(1, 5, 9, 5), seg(0, 6, 2, 6), seg(0, 7, 0, 10), seg(1, 7, 1, 10),
    seg(0, 11, 2, 11), seg(1, 12, 7, 12), seg(2, 13, 7, 13), seg(8, 0, 8, 13), seg(9, 0, 9, 13),
};
// Lower e: width 10, rows 4-13
constexpr FigureElement kLowerE[] = {
    seg(2, 4, 7, 4), seg(1, 5, 8, 5), seg(0, 6, 1, 6), seg(8, 6, 9, 6), seg(0, 7, 1, 7),
    seg(8, 7, 9, 7), seg(0, 8, 9, 8), seg(0, 9, 9, 9), seg(0, 10, 1, 10), seg(0, 11, 2, 11),
    seg(1, 12, 9, 12), seg(1, 13, 9, 13),
};
// Lower g: width 10, rows 4-15
constexpr FigureElement kLowerG[] = {
    seg(2, 4, 7, 4), seg(1, 5, 8, 5), seg(0, 6, 2, 6), seg(7, 6, 9, 6), seg(0, 7, 0, 9),
    seg(1, 7, 1, 9), seg(8, 7, 8, 9), seg(9, 7, 9, 9), seg(1, 10, 9, 10), seg(2, 11, 9, 11),
    seg(8, 12, 9, 12), seg(7, 13, 9, 13), seg(2, 14, 8, 14), seg(2, 15, 7, 15),
};
// Lower i: width 6, rows 1-13
constexpr FigureElement kLowerI[] = {
    seg(2, 1, 3, 1), seg(2, 2, 3, 2), seg(0, 4, 3, 4), seg(0, 5, 3, 5), seg(2, 6, 2, 11),
    seg(3, 6, 3, 11), seg(0, 12, 5, 12), seg(0, 13, 5, 13),
};
// Lower m: width 10, rows 4-13
constexpr FigureElement kLowerM[] = {
    seg(0, 4, 0, 13), seg(1, 4, 1, 13), seg(2, 4, 2, 6), seg(3, 5, 3, 7), seg(4, 6, 4, 9),
    seg(5, 6, 5, 9), seg(6, 5, 6, 7), seg(7, 4, 7, 6), seg(8, 4, 8, 13), seg(9, 4, 9, 13),
};
// Lower n: width 10, rows 4-13
constexpr FigureElement kLowerN[] = {
    seg(0, 4, 0, 13), seg(1, 4, 1, 13), seg(2, 5, 2, 7), seg(3, 4, 3, 6), seg(4, 4, 6, 4),
    seg(4, 5, 6, 5), seg(7, 4, 7, 6), seg(8, 5, 8, 13), seg(9, 6, 9, 13),
};
// Lower o: width 10, rows 4-13
constexpr FigureElement kLowerO[] = {
    seg(0, 6, 0, 11), seg(1, 5, 1, 12), seg(2, 4, 2, 6), seg(2, 11, 2, 13), seg(3, 4, 6, 4),
    seg(3, 5, 6, 5), seg(3, 12, 6, 12), seg(3, 13, 6, 13), seg(7, 4, 7, 6), seg(7, 11, 7, 13),
    seg(8, 5, 8, 12), seg(9, 6, 9, 11),
};
// Lower p: width 10, rows 4-15
constexpr FigureElement kLowerP[] = {
    seg(0, 4, 7, 4), seg(0, 5, 8, 5), seg(0, 6, 0, 15), seg(1, 6, 1, 15), seg(2, 10, 8, 10),
    seg(2, 11, 7, 11), seg(8, 6, 8, 9), seg(9, 6, 9, 9),
};
// Lower s: width 10, rows 4-13
constexpr FigureElement kLowerS[] = {
    seg(2, 4, 9, 4), seg(1, 5, 9, 5), seg(0, 6, 2, 6), seg(0, 7, 2, 7), seg(1, 8, 7, 8),
    seg(2, 9, 8, 9), seg(7, 10, 9, 10), seg(7, 11, 9, 11), seg(0, 12, 8, 12), seg(0, 13, 7, 13),
};
// Lower u: width 10, rows 4-13
constexpr FigureElement kLowerU[] = {
    seg(0, 4, 0, 11), seg(1, 4, 1, 12), seg(2, 11, 2, 13), seg(3, 12, 5, 12), seg(3, 13, 5, 13),
    seg(6, 11, 6, 13), seg(7, 10, 7, 12), seg(8, 4, 8, 13), seg(9, 4, 9, 13),
};
// Lower (: width 6, rows 0-13
constexpr FigureElement kLowerLeftParen[] = {
    seg(4, 0, 5, 0), seg(4, 1, 5, 1), seg(2, 2, 3, 2), seg(2, 3, 3, 3), seg(0, 4, 0, 9),
    seg(1, 4, 1, 9), seg(2, 10, 3, 10), seg(2, 11, 3, 11), seg(4, 12, 5, 12), seg(4, 13, 5, 13),
};
// Lower ): width 6, rows 0-13
constexpr FigureElement kLowerRightParen[] = {
    seg(0, 0, 1, 0), seg(0, 1, 1, 1), seg(2, 2, 3, 2), seg(2, 3, 3, 3), seg(4, 4, 4, 9),
    seg(5, 4, 5, 9), seg(2, 10, 3, 10), seg(2, 11, 3, 11), seg(0, 12, 1, 12), seg(0, 13, 1, 13),
};
// Lower %: width 10, rows 0-13
constexpr FigureElement kLowerPercent[] = {
    seg(0, 0, 3, 0), seg(0, 1, 3, 1), seg(0, 2, 3, 2), seg(0, 3, 3, 3), seg(0, 11, 9, 2),
    seg(8, 2, 9, 3), seg(6, 4, 7, 5), seg(4, 6, 5, 7), seg(2, 8, 3, 9), seg(0, 10, 1, 11),
    seg(6, 10, 9, 10), seg(6, 11, 9, 11), seg(6, 12, 9, 12), seg(6, 13, 9, 13),
};

// 57 glyphs
constexpr StrokeGlyph kGlyphs[] = {
    {GlyphSet::LargeCaps, '0', kLargeCapsDigit0},
    {GlyphSet::LargeCaps, '1', kLargeCapsDigit1},
    {GlyphSet::LargeCaps, '5', kLargeCapsDigit5},
    {GlyphSet::LargeCaps, '7', kLargeCapsDigit7},
    {GlyphSet::LargeCaps, 'A', kLargeCapsA},
    {GlyphSet::LargeCaps, 'C', kLargeCapsC},
    {GlyphSet::LargeCaps, 'E', kLargeCapsE},
    {GlyphSet::LargeCaps, 'I', kLargeCapsI},
    {GlyphSet::LargeCaps, 'L', kLargeCapsL},
    {GlyphSet::LargeCaps, 'M', kLargeCapsM},
    {GlyphSet::LargeCaps, 'N', kLargeCapsN},
    {GlyphSet::LargeCaps, 'O', kLargeCapsO},
    {GlyphSet::LargeCaps, 'P', kLargeCapsP},
    {GlyphSet::LargeCaps, 'R', kLargeCapsR},
    {GlyphSet::LargeCaps, 'S', kLargeCapsS},
    {GlyphSet::LargeCaps, 'T', kLargeCapsT},
    {GlyphSet::LargeCaps, 'U', kLargeCapsU},
    {GlyphSet::LargeCaps, 'W', kLargeCapsW},
    {GlyphSet::LargeCaps, 'Y', kLargeCapsY},
    {GlyphSet::LargeCaps, '-', kLargeCapsHyphen},
    {GlyphSet::SmallCaps, 'A', kSmallCapsA},
    {GlyphSet::SmallCaps, 'B', kSmallCapsB},
    {GlyphSet::SmallCaps, 'C', kSmallCapsC},
    {GlyphSet::SmallCaps, 'D', kSmallCapsD},
    {GlyphSet::SmallCaps, 'E', kSmallCapsE},
    {GlyphSet::SmallCaps, 'F', kSmallCapsF},
    {GlyphSet::SmallCaps, 'G', kSmallCapsG},
    {GlyphSet::SmallCaps, 'H', kSmallCapsH},
    {GlyphSet::SmallCaps, 'I', kSmallCapsI},
    {GlyphSet::SmallCaps, 'L', kSmallCapsL},
    {GlyphSet::SmallCaps, 'M', kSmallCapsM},
    {GlyphSet::SmallCaps, 'N', kSmallCapsN},
    {GlyphSet::SmallCaps, 'O', kSmallCapsO},
    {GlyphSet::SmallCaps, 'P', kSmallCapsP},
    {GlyphSet::SmallCaps, 'R', kSmallCapsR},
    {GlyphSet::SmallCaps, 'S', kSmallCapsS},
    {GlyphSet::SmallCaps, 'T', kSmallCapsT},
    {GlyphSet::SmallCaps, 'U', kSmallCapsU},
    {GlyphSet::SmallCaps, 'V', kSmallCapsV},
    {GlyphSet::SmallCaps, 'W', kSmallCapsW},
    {GlyphSet::SmallCaps, 'Y', kSmallCapsY},
    {GlyphSet::SmallCaps, '-', kSmallCapsHyphen},
    {GlyphSet::Lower, 'a', kLowerA},
    {GlyphSet::Lower, 'c', kLowerC},
    {GlyphSet::Lower, 'd', kLowerD},
    {GlyphSet::Lower, 'e', kLowerE},
    {GlyphSet::Lower, 'g', kLowerG},
    {GlyphSet::Lower, 'i', kLowerI},
    {GlyphSet::Lower, 'm', kLowerM},
    {GlyphSet::Lower, 'n', kLowerN},
    {GlyphSet::Lower, 'o', kLowerO},
    {GlyphSet::Lower, 'p', kLowerP},
    {GlyphSet::Lower, 's', kLowerS},
    {GlyphSet::Lower, 'u', kLowerU},
    {GlyphSet::Lower, '(', kLowerLeftParen},
    {GlyphSet::Lower, ')', kLowerRightParen},
    {GlyphSet::Lower, '%', kLowerPercent},
};
// clang-format on

}  // namespace

std::span<const StrokeGlyph> all_glyphs() {
  return kGlyphs;
}

const StrokeGlyph* find_glyph(GlyphSet set, char ch) {
  for (const StrokeGlyph& glyph : kGlyphs) {
    if (glyph.set == set && glyph.ch == ch) return &glyph;
  }
  return nullptr;
}

}  // namespace panel
