#include "figures/stroke_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/picture.h"

namespace panel {
namespace {

using testing::changed_pixels;
using testing::lit_pixels;
using testing::Pixel;
using testing::Rect;

struct SetCharacters {
  GlyphSet set;
  std::string_view chars;  // in table order
};
constexpr SetCharacters kCharacters[] = {
    {GlyphSet::LargeCaps, "0157ACEILMNOPRSTUWY-"},
    {GlyphSet::SmallCaps, "ABCDEFGHILMNOPRSTUVWY-"},
    {GlyphSet::Lower, "acdegimnopsu()%"},
};

TEST(StrokeFont, HoldsTheFiftySevenGlyphsOfTheThreeSets) {
  std::vector<std::string> got(3), expected(3);
  for (const StrokeGlyph& g : all_glyphs()) got[static_cast<std::size_t>(g.set)] += g.ch;
  for (const SetCharacters& s : kCharacters) expected[static_cast<std::size_t>(s.set)] = s.chars;
  EXPECT_EQ(all_glyphs().size(), 57u);
  EXPECT_EQ(got, expected);

  for (const SetCharacters& s : kCharacters) {
    for (const char ch : s.chars) {
      const StrokeGlyph* g = find_glyph(s.set, ch);
      ASSERT_NE(g, nullptr) << ch;
      EXPECT_EQ(g->set, s.set);
      EXPECT_EQ(g->ch, ch);
    }
  }
  EXPECT_EQ(find_glyph(GlyphSet::LargeCaps, 'B'), nullptr);
  EXPECT_EQ(find_glyph(GlyphSet::SmallCaps, 'a'), nullptr);
}

// Width and rows of each glyph's cell that its strokes reach.
struct Extent {
  int width, top, bottom;
};
Extent expected_extent(GlyphSet set, char ch) {
  const std::string_view six_wide = set == GlyphSet::LargeCaps   ? "1I"
                                    : set == GlyphSet::SmallCaps ? "ITY"
                                                                 : "i()";
  const int cell_width = set == GlyphSet::SmallCaps ? 7 : 10;
  const int width = six_wide.find(ch) != std::string_view::npos ? 6 : cell_width;
  switch (set) {
    case GlyphSet::LargeCaps:
      return ch == '-' ? Extent{width, 6, 7} : Extent{width, 0, 13};
    case GlyphSet::SmallCaps:
      return ch == '-' ? Extent{width, 4, 5} : Extent{width, 0, 10};
    case GlyphSet::Lower:
      if (ch == 'g' || ch == 'p') return {width, 4, 15};  // the descenders
      if (ch == 'i') return {width, 1, 13};
      if (std::string_view("d()%").find(ch) != std::string_view::npos) return {width, 0, 13};
      return {width, 4, 13};
  }
  return {};
}

TEST(StrokeFont, EachGlyphReachesExactlyItsWidthAndRows) {
  constexpr int kX = 200, kY = 100;
  for (const StrokeGlyph& g : all_glyphs()) {
    Framebuffer fb;
    draw_glyph(fb, g, kX, kY);
    const Extent e = expected_extent(g.set, g.ch);
    EXPECT_EQ(testing::bounds(lit_pixels(fb)),
              (Rect{kX, kY + e.top, kX + e.width - 1, kY + e.bottom}))
        << "glyph '" << g.ch << "' of set " << static_cast<int>(g.set);
  }
}

TEST(StrokeFont, LargeHyphenIsTwoRowsOfTen) {
  Framebuffer fb;
  draw_glyph(fb, *find_glyph(GlyphSet::LargeCaps, '-'), 100, 50);
  std::vector<Pixel> expected;
  for (const int y : {56, 57}) {
    for (int x = 100; x <= 109; ++x) expected.push_back({x, y});
  }
  EXPECT_EQ(lit_pixels(fb), expected);
}

// Glyphs only turn pixels on: a second drawing, or one over a lit area, leaves no trace.
TEST(StrokeFont, GlyphsOnlyTurnPixelsOn) {
  for (const StrokeGlyph& g : all_glyphs()) {
    Framebuffer fb;
    draw_glyph(fb, g, 300, 120);
    const Framebuffer once = fb;
    draw_glyph(fb, g, 300, 120);
    EXPECT_EQ(changed_pixels(once, fb), std::vector<Pixel>{}) << g.ch;

    Framebuffer lit;
    testing::fill_all(lit);
    const Framebuffer all_on = lit;
    draw_glyph(lit, g, 300, 120);
    EXPECT_EQ(changed_pixels(all_on, lit), std::vector<Pixel>{}) << g.ch;
  }
}

// A run picks each glyph's set from the character: caps for capitals, digits and '-', Lower
// for lower-case letters, parentheses and '%'. Spaces take no origin.
TEST(TextRun, TakesEachGlyphFromItsSetAtItsOwnOrigin) {
  constexpr GlyphSet L = GlyphSet::LargeCaps, S = GlyphSet::SmallCaps, l = GlyphSet::Lower;
  struct Case {
    GlyphSet caps;
    std::string_view text;
    std::int16_t y;
    std::vector<std::int16_t> xs;
    std::vector<GlyphSet> sets;  // per non-space character
  };
  const Case cases[] = {
      {L, "Rounds", 87, {101, 113, 125, 137, 149, 161}, {L, l, l, l, l, l}},
      {L, "R(M)", 60, {513, 526, 537, 552}, {L, l, L, l}},
      {L,
       "TIME AT 100%",
       183,
       {83, 97, 107, 119, 143, 155, 179, 189, 201, 213},
       {L, L, L, L, L, L, L, L, L, l}},
      {L, "MP 701-E", 4, {238, 250, 274, 286, 300, 310, 322}, {L, L, L, L, L, L, L}},
      {S,
       "AUTO-REMOTE",
       87,
       {74, 83, 93, 101, 110, 119, 128, 137, 146, 156, 164},
       {S, S, S, S, S, S, S, S, S, S, S}},
  };
  for (const Case& c : cases) {
    Framebuffer fb;
    draw_text_run(fb, {c.caps, c.text, c.y, c.xs});

    Framebuffer expected;
    std::size_t i = 0;
    for (const char ch : c.text) {
      if (ch == ' ') continue;
      const StrokeGlyph* g = find_glyph(c.sets[i], ch);
      ASSERT_NE(g, nullptr) << ch;
      draw_glyph(expected, *g, c.xs[i], c.y);
      ++i;
    }
    ASSERT_EQ(i, c.xs.size()) << c.text;
    EXPECT_EQ(changed_pixels(expected, fb), std::vector<Pixel>{}) << c.text;
  }
}

// "Rounds" mixes a 10 x 14 capital with Lower glyphs on one baseline, row y + 13.
TEST(TextRun, MixedSetsShareTheBaseline) {
  constexpr std::int16_t kXs[] = {101, 113, 125, 137, 149, 161};
  Framebuffer fb;
  draw_text_run(fb, {GlyphSet::LargeCaps, "Rounds", 87, kXs});
  for (const std::int16_t x : kXs) {
    const std::vector<Pixel> glyph = lit_pixels(fb, {x, 80, x + 9, 110});
    ASSERT_FALSE(glyph.empty()) << "glyph at " << x;
    EXPECT_EQ(testing::bounds(glyph).y2, 100) << "glyph at " << x;
  }
  EXPECT_EQ(testing::bounds(lit_pixels(fb, {101, 80, 110, 110})).y1, 87);  // the capital R
}

}  // namespace
}  // namespace panel
