// The stroke font: 57 glyphs in three sets, each a list of 2-pixel-thick strokes, and the text
// runs that place them glyph by glyph at explicit origins.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "figures/figure.h"

namespace panel {

enum class GlyphSet : std::uint8_t { LargeCaps, SmallCaps, Lower };

struct StrokeGlyph {
  GlyphSet set;
  char ch;
  Figure figure;  // segments only; origin is the top-left corner of the glyph cell
};

// Every glyph of the font, set by set in table order.
std::span<const StrokeGlyph> all_glyphs();

// The glyph of ch in set, or nullptr if the set has none.
const StrokeGlyph* find_glyph(GlyphSet set, char ch);

// Draws glyph with its cell's top-left corner at (x, y), with Set.
void draw_glyph(Framebuffer& fb, const StrokeGlyph& glyph, std::int16_t x, std::int16_t y);

struct TextRun {
  GlyphSet caps;                     // set for capitals, digits and '-'
  std::string_view text;             // spaces only widen a gap between two origins
  std::int16_t y;                    // origin y shared by every glyph
  std::span<const std::int16_t> xs;  // one origin x per non-space character
};

// Capitals, digits and '-' come from the run's caps set; lower-case letters, '(', ')' and '%'
// from Lower. A character without a glyph draws nothing but still takes its origin.
void draw_text_run(Framebuffer& fb, const TextRun& run);

}  // namespace panel
