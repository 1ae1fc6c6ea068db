/*
 * Walks a run's characters and origins in step and draws each glyph found through draw_figure.
 */
#include "figures/stroke_font.h"

namespace panel {
namespace {

GlyphSet set_for(const TextRun& run, char c) {
  const bool from_lower = (c >= 'a' && c <= 'z') || c == '(' || c == ')' || c == '%';
  return from_lower ? GlyphSet::Lower : run.caps;
}

}  // namespace

void draw_glyph(Framebuffer& fb, const StrokeGlyph& glyph, std::int16_t x, std::int16_t y) {
  draw_figure(fb, glyph.figure, x, y, RasterOp::Set);
}

void draw_text_run(Framebuffer& fb, const TextRun& run) {
  std::size_t i = 0;
  for (const char c : run.text) {
    // Skipped before i moves, so "A B" uses xs[0] and xs[1].
    if (c == ' ') continue;
    // Characters beyond the last origin are dropped.
    if (i >= run.xs.size()) return;
    if (const StrokeGlyph* glyph = find_glyph(set_for(run, c), c)) {
      draw_glyph(fb, *glyph, run.xs[i], run.y);
    }
    ++i;
  }
}

}  // namespace panel
