// The help strip under the picture: a line or two of the keys of the moment, in the panel's own
// lettering. The glyphs come as data, drawn by the program's figures before the window opened,
// so that whatever shows the strip needs nothing of the drawing code.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame/frame_geometry.h"

namespace panel {

// The set-up table's small capitals are 11 rows; a lower-case descender takes two more.
inline constexpr int kStripGlyphRows = 13;
// The strip's height in picture pixels: two lines of capitals with room above, between and
// below, which descenders reach into.
inline constexpr int kStripRows = 32;
inline constexpr std::array<int, 2> kStripLineTops{5, 19};
static_assert(kStripLineTops[1] + kStripGlyphRows <= kStripRows, "descenders stay in the strip");

struct StripGlyph {
  int width = 0;  // 0: no glyph; the character takes a space's room
  std::array<std::uint16_t, kStripGlyphRows> rows{};  // bit x lit: column x of the row
};

struct StripFont {
  std::array<StripGlyph, 128> glyphs{};
  int gap = 1;    // between two glyphs
  int space = 4;  // a space's room

  bool empty() const { return glyphs['A'].width == 0; }
  // The width of text in strip pixels, as strip_bitmap sets it.
  int width_of(std::string_view text) const;
};

// A 1-bit picture of the strip, a byte a pixel (1 lit), row after row.
struct StripBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> lit;

  bool at(int x, int y) const {
    return lit[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] != 0;
  }
  bool operator==(const StripBitmap&) const = default;
};

// The lines each centred across width, every character in its own glyph, a lower-case letter
// the font lacks as its capital; what does not fit is cut off at the right.
StripBitmap strip_bitmap(const StripFont& font, std::span<const std::string> lines, int width);

// Where the strip and the picture go in an output: the strip in the letterbox below the picture
// when there is room for it there, else the picture moves up into the rest of the output. Its
// pixels are the picture's whole scale across, so the lettering is the panel's in size.
struct StripPlace {
  Size picture_area;  // from the output's top-left corner: where the picture is fitted
  Rect strip;         // empty when there is no strip
  int scale = 0;      // screen pixels a strip pixel, across and down
};
StripPlace place_strip(Size picture, Size frame, Size output, bool with_strip);

// Row r of the strip at scale, strip.width * scale words: lit pixels in lit, dark ones black.
void strip_row(const StripBitmap& strip, int scale, int r, std::uint32_t lit,
               std::span<std::uint32_t> out);

}  // namespace panel
