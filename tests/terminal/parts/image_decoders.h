// What a terminal makes of the canvases' images, done again in the test: kitty's APC chunks
// decoded to RGB, a sixel DCS painted into pixels as xterm paints it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace panel::testing {

// A sixel pixel that no sixel drew in an image whose background shows through (P2 = 1).
inline constexpr std::uint32_t kTransparent = 0xFF000000;

struct DecodedImage {
  std::string problem;  // empty when the bytes held one whole image
  int width = 0;
  int height = 0;
  int columns = 0;  // kitty: the cells the image is placed over
  int rows = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row after row; kTransparent where nothing shows
  int colours = 0;                 // sixel: the palette entries defined

  std::uint32_t at(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)];
  }
};

// The first kitty image transmitted in bytes (a=T, f=32 or f=24, o=z or none, or f=100, in
// chunks of m=1 ending with m=0).
DecodedImage decode_kitty(std::string_view bytes);

// Every kitty image transmitted in bytes, with the cell each was placed at (the cursor
// position last set before it, counted from 0).
struct PlacedImage {
  DecodedImage image;
  int column = 0;
  int row = 0;
};
std::vector<PlacedImage> decode_kitty_all(std::string_view bytes);
// The first sixel image in bytes. Pixels no sixel drew are colour 0 (0x000000 unless it is
// defined) where the DCS's P2 is 0 or 2, kTransparent where it is 1; an image with no sixel
// at all is a problem, as xterm paints nothing of it.
DecodedImage decode_sixel(std::string_view bytes);
// Every sixel image in bytes, with the cell each was drawn at, as decode_kitty_all.
std::vector<PlacedImage> decode_sixel_all(std::string_view bytes);

}  // namespace panel::testing
