#include "display/framebuffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "display/line.h"
#include "tests/support/picture.h"

namespace panel {
namespace {

using testing::fill_all;

constexpr bool kInterleaved = kVariant == DisplayVariant::Interleaved400;

int lit_bits(const Framebuffer& fb) {
  int n = 0;
  for (const std::uint8_t b : fb.memory()) n += std::popcount(b);
  return n;
}

TEST(RowOffset, CheckValues) {
  struct Case {
    int y;
    std::uint16_t interleaved, linear;
  };
  // clang-format off
  const Case cases[] = {
      {0,   0x0000, 0x0000},
      {1,   0x2000, 0x0050},
      {2,   0x4000, 0x00A0},
      {3,   0x6000, 0x00F0},
      {4,   0x0050, 0x0140},
      {37,  0x22D0, 0x0B90},
      {176, 0x0DC0, 0x3700},
      {255, 0x73B0, 0x4FB0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(row_offset(c.y), kInterleaved ? c.interleaved : c.linear) << "row " << c.y;
  }
}

TEST(SetPixel, TurnsOnOneBitAtTheVariantsByte) {
  struct Case {
    int x, y;
    std::uint16_t interleaved_byte, linear_byte;
    int bit;
  };
  // clang-format off
  const Case cases[] = {
      {0,   0,   0x0000, 0x0000, 7},
      {7,   0,   0x0000, 0x0000, 0},
      {8,   0,   0x0001, 0x0001, 7},
      {15,  0,   0x0001, 0x0001, 0},
      {16,  0,   0x0002, 0x0002, 7},
      {639, 0,   0x004F, 0x004F, 0},
      {100, 37,  0x22DC, 0x0B9C, 3},
      {639, 255, 0x73FF, 0x4FFF, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    Framebuffer fb;
    set_pixel(fb, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
    const std::uint16_t byte = kInterleaved ? c.interleaved_byte : c.linear_byte;
    EXPECT_EQ(fb.memory()[byte], 1u << c.bit) << "pixel (" << c.x << "," << c.y << ")";
    EXPECT_EQ(lit_bits(fb), 1) << "pixel (" << c.x << "," << c.y << ")";
  }
}

TEST(PixelWord, LinearOffsetMaskAndMappedWord) {
  const PixelWord pw = pixel_word(200, 176);
  EXPECT_EQ(pw.offset, 0x3718);
  EXPECT_EQ(pw.mask, 0x0080);
  const std::uint16_t mapped = map_linear_offset(pw.offset);
  EXPECT_EQ(mapped, kInterleaved ? 0x0DD8 : 0x3718);

  // The pixel is bit 7 of the byte after the word's first byte.
  Framebuffer fb;
  set_pixel(fb, 200, 176);
  EXPECT_EQ(fb.memory()[mapped + 1u], 0x80);
  EXPECT_EQ(lit_bits(fb), 1);
}

TEST(MapLinearOffset, RebuildsEveryDrawableRowAndByte) {
  for (std::uint32_t l = 0; l <= 20479; ++l) {
    const auto linear = static_cast<std::uint16_t>(l);
    const std::uint32_t row = l / 80, byte = l % 80;
    const std::uint32_t expected = kInterleaved ? (row % 4) * 0x2000 + (row / 4) * 80 + byte : l;
    ASSERT_EQ(map_linear_offset(linear), expected) << "linear offset " << l;
    ASSERT_EQ(map_linear_offset(linear), row_offset(static_cast<int>(row)) + byte)
        << "linear offset " << l;
  }
}

// After clearing a screen that was all on, only the displayed pixels past clear_end stay lit.
TEST(ClearScreen, LeavesOnlyThePixelsBeyondClearEnd) {
  Framebuffer fb;
  fill_all(fb);
  clear_screen(fb);

  auto stays_lit = [](int x, int y) {
    if (kInterleaved) return (y == 371 && x >= 528) || (y >= 375 && (y - 375) % 4 == 0);
    return (y == 350 && x >= 16) || y >= 351;
  };
  std::vector<testing::Pixel> wrong;
  for (int y = 0; y < kDisplay.height; ++y) {
    for (int x = 0; x < kDisplay.width; ++x) {
      if (fb.pixel(x, y) != stays_lit(x, y)) wrong.push_back({x, y});
    }
  }
  EXPECT_EQ(wrong, std::vector<testing::Pixel>{});
  EXPECT_EQ(testing::count_lit(fb), kInterleaved ? 4592 : 83184);
  EXPECT_EQ(testing::count_lit(fb, {0, 0, 639, 255}), 0);

  // Word by word up to and including clear_end, and not one byte further.
  const std::uint32_t last_cleared_byte = kInterleaved ? 0x7D01 : 0x6D61;
  for (std::uint32_t i = 0; i < fb.memory().size(); ++i) {
    ASSERT_EQ(fb.memory()[i], i <= last_cleared_byte ? 0x00 : 0xFF) << "byte " << i;
  }
}

}  // namespace
}  // namespace panel
