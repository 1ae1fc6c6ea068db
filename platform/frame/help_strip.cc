#include "platform/frame/help_strip.h"

#include <algorithm>
#include <cctype>

#include "platform/frame/picture_rows.h"

namespace panel {
namespace {

const StripGlyph* glyph_of(const StripFont& font, char c) {
  const auto own = static_cast<unsigned char>(c);
  for (const int form : {static_cast<int>(own), std::toupper(own)}) {
    const auto code = static_cast<std::size_t>(form);
    if (code < font.glyphs.size() && font.glyphs[code].width != 0) return &font.glyphs[code];
  }
  return nullptr;
}

}  // namespace

int StripFont::width_of(std::string_view text) const {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const StripGlyph* glyph = glyph_of(*this, text[i]);
    width += glyph != nullptr ? glyph->width : space;
    if (i + 1 < text.size()) width += gap;
  }
  return width;
}

StripBitmap strip_bitmap(const StripFont& font, std::span<const std::string> lines, int width) {
  StripBitmap bitmap{width, kStripRows,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(width) * kStripRows)};
  for (std::size_t line = 0; line < lines.size() && line < kStripLineTops.size(); ++line) {
    const std::string& text = lines[line];
    int x = std::max(0, (width - font.width_of(text)) / 2);
    for (const char c : text) {
      const StripGlyph* glyph = glyph_of(font, c);
      if (glyph == nullptr) {
        x += font.space + font.gap;
        continue;
      }
      for (int r = 0; r < kStripGlyphRows; ++r) {
        const int y = kStripLineTops[line] + r;
        for (int gx = 0; gx < glyph->width && x + gx < width; ++gx) {
          if (((glyph->rows[static_cast<std::size_t>(r)] >> gx) & 1) == 0) continue;
          bitmap.lit[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x + gx)] = 1;
        }
      }
      x += glyph->width + font.gap;
    }
  }
  return bitmap;
}

StripPlace place_strip(Size picture, Size frame, Size output, bool with_strip) {
  StripPlace place{output, {}, 0};
  if (!with_strip) return place;
  const FrameLayout full = layout_frame(picture, frame, output);
  place.scale = std::max(1, full.dest.w / picture.w);
  const int below = output.h - full.dest.y - full.dest.h;
  if (below >= kStripRows * place.scale) {
    place.strip = {(output.w - picture.w * place.scale) / 2,
                   full.dest.y + full.dest.h + (below - kStripRows * place.scale) / 2,
                   picture.w * place.scale, kStripRows * place.scale};
    return place;
  }
  place.scale = fitting_scale({frame.w, frame.h + kStripRows}, output);
  const int strip_h = kStripRows * place.scale;
  place.picture_area = {output.w, std::max(1, output.h - strip_h)};
  place.strip = {(output.w - picture.w * place.scale) / 2, place.picture_area.h,
                 picture.w * place.scale, strip_h};
  return place;
}

void strip_row(const StripBitmap& strip, int scale, int r, std::uint32_t lit,
               std::span<std::uint32_t> out) {
  const int y = r / scale;
  for (std::size_t x = 0; x < out.size(); ++x) {
    const int sx = static_cast<int>(x) / scale;
    out[x] = sx < strip.width && strip.at(sx, y) ? lit : kDarkArgb;
  }
}

}  // namespace panel
