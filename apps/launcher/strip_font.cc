#include "apps/launcher/strip_font.h"

#include <algorithm>
#include <memory>

#include "display/framebuffer.h"
#include "figures/figure.h"
#include "figures/stroke_font.h"

namespace panel {
namespace {

// Glyphs the panel's text never needs, in the small capitals' style: 7 x 11 cells, strokes two
// pixels thick, bows stepped with short runs.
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

constexpr ExtraGlyph kExtraGlyphs[] = {
    {'K', 7, kK},           {'Q', 7, kQ},           {'X', 7, kX},
    {'0', 7, kDigit0},      {'1', 6, kDigit1},      {'2', 7, kDigit2},
    {'3', 7, kDigit3},      {'4', 7, kDigit4},      {'5', 7, kDigit5},
    {'6', 7, kDigit6},      {'7', 7, kDigit7},      {'8', 7, kDigit8},
    {'9', 7, kDigit9},      {',', 3, kComma},       {'.', 2, kPeriod},
    {';', 3, kSemicolon},   {':', 2, kColon},       {'+', 6, kPlus},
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
