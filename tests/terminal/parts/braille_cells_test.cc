#include "platform/terminal/canvases/braille_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/braille_read_back.h"

namespace panel {
namespace {

using testing::dots_of;

// A linear 640 × 256 display memory to draw single pixels into.
struct TinyDisplay {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(80 * 256);

  void light(int x, int y) {
    memory[static_cast<std::size_t>(y * 80 + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  ScreenView view() const {
    ScreenView v{memory, 640, 256, {}};
    for (int y = 0; y < 256; ++y) v.row_offsets.push_back(static_cast<std::size_t>(y) * 80);
    return v;
  }
  // Every cell of the drawing area, row by row.
  CellGrid cells() const {
    const ScreenView screen = view();
    CellGrid grid{};
    for (int row = 0; row < kCellRows; ++row) {
      for (int column = 0; column < kCellColumns; ++column) {
        grid[std::size_t(row * kCellColumns + column)] = cell_dots(screen, column, row);
      }
    }
    return grid;
  }
};

TEST(BrailleCells, EachPixelOfACellLightsItsUnicodeDot) {
  struct Dot {
    int dx, dy;
    int unicode_dot;  // dots 1 to 8 as Unicode numbers them; dot n is bit n - 1
  };
  // clang-format off
  const Dot dots[] = {
    {0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 7},
    {1, 0, 4}, {1, 1, 5}, {1, 2, 6}, {1, 3, 8},
  };
  // clang-format on
  struct Where {
    int column, row;
  };
  // The corners of the drawing area and a cell inside it.
  for (const Where at : {Where{0, 0}, Where{255, 0}, Where{0, 63}, Where{255, 63}, Where{97, 30}}) {
    for (const Dot& dot : dots) {
      TinyDisplay display;
      display.light(64 + 2 * at.column + dot.dx, 4 * at.row + dot.dy);
      const CellGrid cells = display.cells();
      const auto lit = static_cast<std::uint8_t>(1u << (dot.unicode_dot - 1));
      for (int row = 0; row < kCellRows; ++row) {
        for (int column = 0; column < kCellColumns; ++column) {
          const bool here = row == at.row && column == at.column;
          ASSERT_EQ(cells[std::size_t(row * kCellColumns + column)], here ? lit : 0)
              << "pixel for dot " << dot.unicode_dot << " of cell " << at.column << "," << at.row
              << " seen in cell " << column << "," << row;
        }
      }
    }
  }
}

TEST(BrailleCells, OnlyTheDrawingAreaIsShown) {
  TinyDisplay display;
  for (int y = 0; y < 256; ++y) {
    display.light(63, y);
    display.light(576, y);
  }
  for (const std::uint8_t dots : display.cells()) ASSERT_EQ(dots, 0);

  for (int y = 0; y < 256; ++y) {
    for (int x = 64; x <= 575; ++x) display.light(x, y);
  }
  for (const std::uint8_t dots : display.cells()) ASSERT_EQ(dots, 0xFF);
}

TEST(BrailleCells, EveryCellReadsBackFromItsCharacter) {
  std::string text;
  for (int dots = 0; dots < 256; ++dots) {
    const std::size_t before = text.size();
    append_cell(text, static_cast<std::uint8_t>(dots));
    EXPECT_EQ(text.size() - before, cell_bytes(static_cast<std::uint8_t>(dots))) << dots;
  }
  const std::u32string characters = decode_utf8(text);
  ASSERT_EQ(characters.size(), 256u);
  for (int dots = 0; dots < 256; ++dots) {
    EXPECT_EQ(dots_of(characters[std::size_t(dots)]), dots) << dots;
  }
  // A blank is a plain space; a full cell is U+28FF.
  EXPECT_EQ(text.substr(0, 1), " ");
  EXPECT_EQ(text.substr(text.size() - 3), "\xE2\xA3\xBF");
  EXPECT_EQ(characters[1], U'\u2801');
  EXPECT_EQ(dots_of(U'a'), std::nullopt);
  EXPECT_EQ(dots_of(U'\u2900'), std::nullopt);
}

TEST(BrailleCells, MalformedUtf8ReadsAsReplacementsAndGoesOn) {
  EXPECT_EQ(decode_utf8("a\xE2\xA0"), U"a\uFFFD\uFFFD");  // cut short at the end
  EXPECT_EQ(decode_utf8("\x80"
                        "b"),
            U"\uFFFDb");  // a stray continuation byte
  EXPECT_EQ(decode_utf8("\xE2"
                        "c\xE2\xA0\x80"),
            U"\uFFFDc\u2800");
  EXPECT_EQ(decode_utf8("\xC3\xA9\xF0\x9F\x98\x80"), U"\u00E9\U0001F600");
}

}  // namespace
}  // namespace panel
