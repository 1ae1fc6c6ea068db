#include "apps/launcher/strip_font.h"

#include <algorithm>
#include <memory>

#include "display/framebuffer.h"
#include "figures/figure.h"
#include "figures/stroke_font.h"

namespace panel {
namespace {

// Glyphs the panel's text never needs, in the small capitals' style: 7 x 11 cells (lower case
// 13 rows), strokes two pixels thick, bows stepped with short runs.
struct ExtraGlyph {
  char ch;
  int width;
  Figure figure;
};

// clang-format off
constexpr FigureElement kK[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 4, 6, 0), seg(2, 5, 6, 1), seg(3, 6, 6, 9),
    seg(3, 7, 6, 10)};
constexpr FigureElement kQ[] = {
    seg(0, 1, 0, 9), seg(1, 0, 1, 10), seg(2, 0, 4, 0), seg(2, 1, 4, 1), seg(2, 9, 4, 9),
    seg(2, 10, 4, 10), seg(5, 0, 5, 8), seg(6, 1, 6, 7), seg(3, 7, 5, 9), seg(4, 7, 6, 9),
    seg(6, 10, 6, 10)};
constexpr FigureElement kX[] = {
    seg(0, 0, 0, 2), seg(1, 0, 1, 3), seg(2, 2, 2, 4), seg(3, 4, 3, 6), seg(4, 2, 4, 4),
    seg(5, 0, 5, 3), seg(6, 0, 6, 2), seg(2, 6, 2, 8), seg(4, 6, 4, 8), seg(1, 7, 1, 10),
    seg(0, 8, 0, 10), seg(5, 7, 5, 10), seg(6, 8, 6, 10)};
constexpr FigureElement kDigit0[] = {
    seg(0, 1, 0, 9), seg(1, 0, 1, 10), seg(2, 0, 4, 0), seg(2, 1, 4, 1), seg(2, 9, 4, 9),
    seg(2, 10, 4, 10), seg(5, 0, 5, 10), seg(6, 1, 6, 9), seg(2, 6, 4, 4), seg(2, 7, 4, 5)};
constexpr FigureElement kDigit1[] = {
    seg(2, 0, 2, 8), seg(3, 0, 3, 8), seg(0, 9, 5, 9), seg(0, 10, 5, 10), seg(0, 1, 1, 1),
    seg(0, 2, 1, 2)};
constexpr FigureElement kDigit2[] = {
    seg(1, 0, 5, 0), seg(0, 1, 6, 1), seg(0, 2, 1, 2), seg(5, 2, 6, 2), seg(5, 3, 6, 3),
    seg(0, 8, 4, 4), seg(1, 8, 5, 4), seg(0, 9, 6, 9), seg(0, 10, 6, 10)};
constexpr FigureElement kDigit3[] = {
    seg(1, 0, 5, 0), seg(0, 1, 6, 1), seg(0, 2, 1, 2), seg(5, 2, 6, 2), seg(5, 3, 6, 3),
    seg(2, 4, 5, 4), seg(2, 5, 6, 5), seg(5, 6, 6, 6), seg(5, 7, 6, 7), seg(0, 8, 1, 8),
    seg(5, 8, 6, 8), seg(0, 9, 6, 9), seg(1, 10, 5, 10)};
constexpr FigureElement kDigit4[] = {
    seg(0, 0, 0, 4), seg(1, 0, 1, 4), seg(0, 5, 6, 5), seg(0, 6, 6, 6), seg(4, 0, 4, 10),
    seg(5, 0, 5, 10)};
constexpr FigureElement kDigit5[] = {
    seg(0, 0, 6, 0), seg(0, 1, 6, 1), seg(0, 2, 1, 2), seg(0, 3, 1, 3), seg(0, 4, 5, 4),
    seg(0, 5, 6, 5), seg(5, 6, 6, 6), seg(5, 7, 6, 7), seg(0, 8, 1, 8), seg(5, 8, 6, 8),
    seg(0, 9, 6, 9), seg(1, 10, 5, 10)};
constexpr FigureElement kDigit6[] = {
    seg(1, 0, 5, 0), seg(0, 1, 6, 1), seg(0, 2, 0, 9), seg(1, 2, 1, 10), seg(5, 2, 6, 2),
    seg(2, 4, 5, 4), seg(2, 5, 6, 5), seg(5, 6, 5, 10), seg(6, 6, 6, 9), seg(2, 9, 4, 9),
    seg(2, 10, 4, 10)};
constexpr FigureElement kDigit7[] = {
    seg(0, 0, 6, 0), seg(0, 1, 6, 1), seg(2, 6, 6, 2), seg(2, 7, 6, 3), seg(2, 8, 2, 10),
    seg(3, 7, 3, 10)};
constexpr FigureElement kDigit8[] = {
    seg(1, 0, 5, 0), seg(0, 1, 6, 1), seg(0, 2, 1, 2), seg(5, 2, 6, 2), seg(0, 3, 1, 3),
    seg(5, 3, 6, 3), seg(1, 4, 5, 4), seg(1, 5, 5, 5), seg(0, 6, 0, 9), seg(1, 6, 1, 10),
    seg(5, 6, 5, 10), seg(6, 6, 6, 9), seg(2, 9, 4, 9), seg(2, 10, 4, 10)};
constexpr FigureElement kDigit9[] = {
    seg(2, 0, 4, 0), seg(2, 1, 4, 1), seg(0, 1, 0, 4), seg(1, 0, 1, 5), seg(5, 0, 5, 8),
    seg(6, 1, 6, 8), seg(2, 5, 4, 5), seg(2, 6, 4, 6), seg(4, 9, 5, 9), seg(0, 9, 1, 9),
    seg(1, 10, 4, 10), seg(0, 8, 1, 8)};
constexpr FigureElement kComma[] = {seg(1, 8, 2, 8), seg(1, 9, 2, 9), seg(0, 10, 1, 10)};
constexpr FigureElement kPeriod[] = {seg(0, 9, 1, 9), seg(0, 10, 1, 10)};
constexpr FigureElement kSemicolon[] = {
    seg(1, 3, 2, 3), seg(1, 4, 2, 4), seg(1, 8, 2, 8), seg(1, 9, 2, 9), seg(0, 10, 1, 10)};
constexpr FigureElement kColon[] = {
    seg(0, 3, 1, 3), seg(0, 4, 1, 4), seg(0, 9, 1, 9), seg(0, 10, 1, 10)};
constexpr FigureElement kPlus[] = {
    seg(0, 4, 5, 4), seg(0, 5, 5, 5), seg(2, 2, 2, 7), seg(3, 2, 3, 7)};
// The small capitals the panel never shows.
constexpr FigureElement kJ[] = {
    seg(3, 0, 3, 1), seg(4, 0, 4, 1), seg(5, 0, 5, 10), seg(6, 0, 6, 9), seg(0, 8, 1, 8),
    seg(0, 9, 4, 9), seg(1, 10, 4, 10)};
constexpr FigureElement kZ[] = {
    seg(0, 8, 0, 8), seg(1, 7, 1, 8), seg(2, 6, 2, 7), seg(3, 4, 3, 6), seg(4, 3, 4, 5),
    seg(5, 2, 5, 3), seg(6, 2, 6, 2), seg(0, 0, 6, 0), seg(0, 1, 6, 1), seg(0, 9, 6, 9),
    seg(0, 10, 6, 10)};
// Lower case, for the names of files as they are on disk: the small capitals' x-height rows 3
// to 10, ascenders from row 0, descenders to row 12.
constexpr FigureElement kLowercaseA[] = {
    seg(0, 7, 0, 9), seg(1, 6, 1, 10), seg(2, 6, 2, 7), seg(2, 9, 2, 10), seg(3, 6, 3, 7),
    seg(3, 9, 3, 10), seg(4, 3, 4, 10), seg(5, 4, 5, 10), seg(1, 3, 3, 3), seg(1, 4, 3, 4)};
constexpr FigureElement kLowercaseB[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(5, 3, 5, 10), seg(6, 4, 6, 9), seg(2, 3, 4, 3),
    seg(2, 4, 4, 4), seg(2, 9, 4, 9), seg(2, 10, 4, 10)};
constexpr FigureElement kLowercaseC[] = {
    seg(0, 4, 0, 9), seg(1, 3, 1, 10), seg(2, 3, 6, 3), seg(2, 4, 6, 4), seg(2, 9, 6, 9),
    seg(2, 10, 6, 10)};
constexpr FigureElement kLowercaseD[] = {
    seg(0, 4, 0, 9), seg(1, 3, 1, 10), seg(5, 0, 5, 10), seg(6, 0, 6, 10), seg(2, 3, 4, 3),
    seg(2, 4, 4, 4), seg(2, 9, 4, 9), seg(2, 10, 4, 10)};
constexpr FigureElement kLowercaseE[] = {
    seg(0, 4, 0, 9), seg(1, 3, 1, 10), seg(5, 3, 5, 7), seg(6, 4, 6, 7), seg(2, 3, 4, 3),
    seg(2, 4, 4, 4), seg(2, 6, 4, 6), seg(2, 7, 4, 7), seg(2, 9, 6, 9), seg(2, 10, 6, 10)};
constexpr FigureElement kLowercaseF[] = {
    seg(0, 3, 0, 4), seg(1, 3, 1, 4), seg(2, 1, 2, 10), seg(3, 0, 3, 10), seg(4, 0, 4, 1),
    seg(4, 3, 4, 4), seg(5, 0, 5, 1), seg(5, 3, 5, 4)};
constexpr FigureElement kLowercaseG[] = {
    seg(0, 4, 0, 8), seg(1, 3, 1, 9), seg(5, 3, 5, 11), seg(6, 3, 6, 10), seg(2, 3, 4, 3),
    seg(2, 4, 4, 4), seg(2, 8, 4, 8), seg(2, 9, 4, 9), seg(0, 11, 4, 11), seg(0, 12, 4, 12)};
constexpr FigureElement kLowercaseH[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(5, 3, 5, 10), seg(6, 4, 6, 10), seg(2, 3, 4, 3),
    seg(2, 4, 4, 4)};
constexpr FigureElement kLowercaseI[] = {
    seg(0, 3, 0, 4), seg(0, 9, 0, 10), seg(1, 0, 1, 1), seg(1, 3, 1, 10), seg(2, 0, 2, 1),
    seg(2, 3, 2, 10), seg(3, 9, 3, 10)};
constexpr FigureElement kLowercaseJ[] = {
    seg(2, 3, 2, 4), seg(3, 0, 3, 1), seg(3, 3, 3, 11), seg(4, 0, 4, 1), seg(4, 3, 4, 10),
    seg(0, 11, 2, 11), seg(0, 12, 2, 12)};
constexpr FigureElement kLowercaseK[] = {
    seg(0, 0, 0, 10), seg(1, 0, 1, 10), seg(2, 6, 2, 7), seg(3, 5, 3, 8), seg(4, 4, 4, 5),
    seg(4, 8, 4, 9), seg(5, 3, 5, 4), seg(5, 9, 5, 10), seg(6, 3, 6, 3), seg(6, 10, 6, 10)};
constexpr FigureElement kLowercaseL[] = {
    seg(0, 0, 0, 1), seg(0, 9, 0, 10), seg(1, 0, 1, 10), seg(2, 0, 2, 10), seg(3, 9, 3, 10)};
constexpr FigureElement kLowercaseM[] = {
    seg(0, 3, 0, 10), seg(1, 3, 1, 10), seg(2, 3, 2, 4), seg(3, 3, 3, 10), seg(4, 3, 4, 10),
    seg(5, 3, 5, 4), seg(6, 3, 6, 10), seg(7, 4, 7, 10)};
constexpr FigureElement kLowercaseN[] = {
    seg(0, 3, 0, 10), seg(1, 3, 1, 10), seg(5, 3, 5, 10), seg(6, 4, 6, 10), seg(2, 3, 4, 3),
    seg(2, 4, 4, 4)};
constexpr FigureElement kLowercaseO[] = {
    seg(0, 4, 0, 9), seg(1, 3, 1, 10), seg(5, 3, 5, 10), seg(6, 4, 6, 9), seg(2, 3, 4, 3),
    seg(2, 4, 4, 4), seg(2, 9, 4, 9), seg(2, 10, 4, 10)};
constexpr FigureElement kLowercaseP[] = {
    seg(0, 3, 0, 12), seg(1, 3, 1, 12), seg(5, 3, 5, 9), seg(6, 4, 6, 8), seg(2, 3, 4, 3),
    seg(2, 4, 4, 4), seg(2, 8, 4, 8), seg(2, 9, 4, 9)};
constexpr FigureElement kLowercaseQ[] = {
    seg(0, 4, 0, 8), seg(1, 3, 1, 9), seg(5, 3, 5, 12), seg(6, 3, 6, 12), seg(2, 3, 4, 3),
    seg(2, 4, 4, 4), seg(2, 8, 4, 8), seg(2, 9, 4, 9)};
constexpr FigureElement kLowercaseR[] = {
    seg(0, 3, 0, 10), seg(1, 3, 1, 10), seg(2, 5, 2, 5), seg(3, 3, 5, 3), seg(2, 4, 5, 4)};
constexpr FigureElement kLowercaseS[] = {
    seg(1, 3, 6, 3), seg(0, 4, 6, 4), seg(0, 5, 1, 5), seg(0, 6, 5, 6), seg(1, 7, 6, 7),
    seg(5, 8, 6, 8), seg(0, 9, 6, 9), seg(0, 10, 5, 10)};
constexpr FigureElement kLowercaseT[] = {
    seg(0, 3, 0, 4), seg(1, 0, 1, 9), seg(2, 0, 2, 10), seg(3, 3, 5, 3), seg(3, 4, 5, 4),
    seg(3, 9, 5, 9), seg(3, 10, 5, 10)};
constexpr FigureElement kLowercaseU[] = {
    seg(0, 3, 0, 9), seg(1, 3, 1, 10), seg(5, 3, 5, 10), seg(6, 3, 6, 10), seg(2, 9, 4, 9),
    seg(2, 10, 4, 10)};
constexpr FigureElement kLowercaseV[] = {
    seg(0, 3, 0, 5), seg(1, 3, 1, 7), seg(2, 6, 2, 9), seg(3, 8, 3, 10), seg(4, 6, 4, 9),
    seg(5, 3, 5, 7), seg(6, 3, 6, 5)};
constexpr FigureElement kLowercaseW[] = {
    seg(0, 3, 0, 9), seg(1, 3, 1, 10), seg(2, 9, 2, 10), seg(3, 3, 3, 9), seg(4, 3, 4, 9),
    seg(5, 9, 5, 10), seg(6, 3, 6, 10), seg(7, 3, 7, 9)};
constexpr FigureElement kLowercaseX[] = {
    seg(0, 3, 0, 4), seg(0, 9, 0, 10), seg(1, 3, 1, 5), seg(1, 8, 1, 10), seg(2, 5, 2, 8),
    seg(3, 6, 3, 7), seg(4, 5, 4, 8), seg(5, 3, 5, 5), seg(5, 8, 5, 10), seg(6, 3, 6, 4),
    seg(6, 9, 6, 10)};
constexpr FigureElement kLowercaseY[] = {
    seg(0, 3, 0, 8), seg(1, 3, 1, 9), seg(5, 3, 5, 11), seg(6, 3, 6, 10), seg(2, 8, 4, 8),
    seg(2, 9, 4, 9), seg(0, 11, 4, 11), seg(0, 12, 4, 12)};
constexpr FigureElement kLowercaseZ[] = {
    seg(1, 8, 1, 8), seg(2, 7, 2, 8), seg(3, 6, 3, 7), seg(4, 5, 4, 6), seg(5, 5, 5, 5),
    seg(0, 3, 6, 3), seg(0, 4, 6, 4), seg(0, 9, 6, 9), seg(0, 10, 6, 10)};

constexpr ExtraGlyph kExtraGlyphs[] = {
    {'J', 7, kJ},            {'K', 7, kK},            {'Q', 7, kQ},
    {'X', 7, kX},            {'Z', 7, kZ},            {'0', 7, kDigit0},
    {'1', 6, kDigit1},       {'2', 7, kDigit2},       {'3', 7, kDigit3},
    {'4', 7, kDigit4},       {'5', 7, kDigit5},       {'6', 7, kDigit6},
    {'7', 7, kDigit7},       {'8', 7, kDigit8},       {'9', 7, kDigit9},
    {',', 3, kComma},        {'.', 2, kPeriod},       {';', 3, kSemicolon},
    {':', 2, kColon},        {'+', 6, kPlus},
    {'a', 6, kLowercaseA},      {'b', 7, kLowercaseB},      {'c', 7, kLowercaseC},
    {'d', 7, kLowercaseD},      {'e', 7, kLowercaseE},      {'f', 6, kLowercaseF},
    {'g', 7, kLowercaseG},      {'h', 7, kLowercaseH},      {'i', 4, kLowercaseI},
    {'j', 5, kLowercaseJ},      {'k', 7, kLowercaseK},      {'l', 4, kLowercaseL},
    {'m', 8, kLowercaseM},      {'n', 7, kLowercaseN},      {'o', 7, kLowercaseO},
    {'p', 7, kLowercaseP},      {'q', 7, kLowercaseQ},      {'r', 6, kLowercaseR},
    {'s', 7, kLowercaseS},      {'t', 6, kLowercaseT},      {'u', 7, kLowercaseU},
    {'v', 7, kLowercaseV},      {'w', 8, kLowercaseW},      {'x', 7, kLowercaseX},
    {'y', 7, kLowercaseY},      {'z', 7, kLowercaseZ},
};
// clang-format on

// The figure drawn by the panel's own line drawing, read back a row at a time.
StripGlyph drawn(Figure figure, int width) {
  auto fb = std::make_unique<Framebuffer>();
  draw_figure(*fb, figure, 0, 0, RasterOp::Set);
  StripGlyph glyph;
  glyph.width = width;
  for (int y = 0; y < kStripGlyphRows; ++y) {
    for (int x = 0; x < width; ++x) {
      if (fb->pixel(x, y))
        glyph.rows[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(1U << x);
    }
  }
  return glyph;
}

// The width of a small capital: the columns it lights.
int lit_width(Figure figure) {
  int right = 0;
  for (const FigureElement& e : figure) right = std::max<int>(right, std::max(e.x1, e.x2));
  return right + 1;
}

}  // namespace

StripFont strip_font() {
  StripFont font;
  for (const StrokeGlyph& glyph : all_glyphs()) {
    if (glyph.set != GlyphSet::SmallCaps) continue;
    font.glyphs[static_cast<unsigned char>(glyph.ch)] =
        drawn(glyph.figure, lit_width(glyph.figure));
  }
  for (const ExtraGlyph& extra : kExtraGlyphs) {
    font.glyphs[static_cast<unsigned char>(extra.ch)] = drawn(extra.figure, extra.width);
  }
  return font;
}

}  // namespace panel
