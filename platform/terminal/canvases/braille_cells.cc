#include "platform/terminal/canvases/braille_cells.h"

namespace panel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// clang-format off
// Unicode numbers the dots down the left column, then the right, with the bottom row last.
constexpr std::array<std::array<std::uint8_t, kCellHeight>, kCellWidth> kDotBits{{
  {0x01, 0x02, 0x04, 0x40},  // left column, top to bottom: dots 1, 2, 3, 7
  {0x08, 0x10, 0x20, 0x80},  // right column, top to bottom: dots 4, 5, 6, 8
}};
// clang-format on

}  // namespace

std::uint8_t braille_dot(int dx, int dy) {
  return kDotBits[static_cast<std::size_t>(dx)][static_cast<std::size_t>(dy)];
}

std::uint8_t cell_dots(const ScreenView& screen, int column, int row) {
  const int x0 = kAreaLeft + column * kCellWidth;
  const int y0 = row * kCellHeight;
  std::uint8_t dots = 0;
  for (int dy = 0; dy < kCellHeight; ++dy) {
    for (int dx = 0; dx < kCellWidth; ++dx) {
      if (screen.pixel(x0 + dx, y0 + dy)) dots |= braille_dot(dx, dy);
    }
  }
  return dots;
}

void append_cell(std::string& out, std::uint8_t dots) {
  if (dots == 0) {
    out += ' ';
    return;
  }
  // U+2800 + dots is E2, A0 + (dots >> 6), 80 + (dots & 3F) in UTF-8.
  out += static_cast<char>(0xE2);
  out += static_cast<char>(0xA0 | (dots >> 6));
  out += static_cast<char>(0x80 | (dots & 0x3F));
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      out += kReplacement;
      ++i;
      continue;
    }
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    bool well_formed = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
      well_formed = well_formed && (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    out += well_formed ? c : kReplacement;
    i += well_formed ? static_cast<std::size_t>(length) : 1;
  }
  return out;
}

}  // namespace panel
