// The help strip's lettering: every line the window can show is drawn in glyphs the font has,
// fits the drawing area's width, and is the panel's own small capitals where the panel has them;
// the lower case is its own.
#include "apps/launcher/strip_font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/framebuffer.h"
#include "figures/stroke_font.h"
#include "platform/window/window_title.h"

namespace panel {
namespace {

TEST(StripFont, EveryLineOfTheWindowHasItsGlyphsAndFitsThePanel) {
  const StripFont font = strip_font();
  std::vector<std::string> lines;
  for (int k = 0; k < kProgramStages; ++k) {
    const auto stage = static_cast<ProgramStage>(k);
    for (const bool keys : {false, true}) {
      for (const bool demo : {false, true}) {
        const auto both = strip_lines({!keys, keys, stage, demo}, "");
        lines.insert(lines.end(), both.begin(), both.end());
      }
    }
  }
  lines.push_back(strip_lines({}, "SAVED panel480-20261224-190207-2.png")[1]);
  lines.push_back("0123456789 JKQXZ abcdefghijklmnopqrstuvwxyz");
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    for (const char c : line) {
      if (c == ' ') continue;
      EXPECT_NE(font.glyphs[static_cast<unsigned char>(c)].width, 0) << c;
    }
    EXPECT_LE(font.width_of(line), 512);
  }
}

// A file's name reads as it is on disk: each lower-case letter has a glyph of its own.
TEST(StripFont, LowerCaseIsNotTheCapitals) {
  const StripFont font = strip_font();
  for (char c = 'a'; c <= 'z'; ++c) {
    const StripGlyph& lower = font.glyphs[static_cast<unsigned char>(c)];
    const StripGlyph& upper = font.glyphs[static_cast<unsigned char>(c - 'a' + 'A')];
    EXPECT_NE(lower.width, 0) << c;
    EXPECT_NE(lower.rows, upper.rows) << c;
  }
}

// The small capitals are the set-up table's, pixel for pixel, and every glyph keeps to its
// cell: nothing is lit right of its width.
TEST(StripFont, SmallCapitalsAreThePanelsOwn) {
  const StripFont font = strip_font();
  for (const StrokeGlyph& glyph : all_glyphs()) {
    if (glyph.set != GlyphSet::SmallCaps) continue;
    SCOPED_TRACE(std::string(1, glyph.ch));
    auto fb = std::make_unique<Framebuffer>();
    draw_glyph(*fb, glyph, 100, 20);
    const StripGlyph& strip = font.glyphs[static_cast<unsigned char>(glyph.ch)];
    int differing = 0;
    for (int y = 0; y < kStripGlyphRows; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool lit = ((strip.rows[static_cast<std::size_t>(y)] >> x) & 1) != 0;
        differing += lit != fb->pixel(100 + x, 20 + y);
      }
    }
    EXPECT_EQ(differing, 0);
  }
  for (std::size_t c = 0; c < font.glyphs.size(); ++c) {
    const StripGlyph& glyph = font.glyphs[c];
    for (const std::uint16_t row : glyph.rows) EXPECT_EQ(row >> glyph.width, 0) << char(c);
  }
}

}  // namespace
}  // namespace panel
