#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "apps/icon/unit_icon.h"
#include "display/framebuffer.h"

namespace panel {
namespace {

constexpr UnitLetter kLetters[] = {UnitLetter::A, UnitLetter::B, UnitLetter::C, UnitLetter::D};
constexpr Rgb kLit{0x33, 0xFF, 0x33};

std::size_t letter_pixels(UnitLetter letter) {
  Framebuffer fb;
  draw_unit_letter(fb, letter, 100, 100);
  std::size_t lit = 0;
  for (int y = 90; y < 140; ++y) {
    for (int x = 90; x < 140; ++x) lit += fb.pixel(x, y) ? 1u : 0u;
  }
  return lit;
}

std::size_t at(const IconImage& icon, int x, int y, int channel) {
  return static_cast<std::size_t>(y * icon.size + x) * 4 + static_cast<std::size_t>(channel);
}

// At 48 pixels the icon is the figures' own pixels: the large ring's 120 and the letter's,
// apart from each other, inside the ring's 43 x 43 square, all fully lit or dark.
TEST(UnitIcon, At48EachPixelIsOneOfTheFigures) {
  for (const UnitLetter letter : kLetters) {
    const IconImage icon = unit_icon(letter, 48, kLit);
    ASSERT_EQ(icon.rgba.size(), 48u * 48u * 4u);
    std::size_t lit = 0;
    int left = 48, right = -1, top = 48, bottom = -1;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        const std::uint8_t g = icon.rgba[at(icon, x, y, 1)];
        ASSERT_TRUE(g == 0 || g == kLit.g) << "grey at " << x << "," << y;
        if (g == 0) continue;
        ++lit;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    EXPECT_EQ(lit, 120 + letter_pixels(letter)) << "letter " << static_cast<int>(letter);
    EXPECT_EQ(right - left, 42);
    EXPECT_EQ(bottom - top, 42);
  }
}

// Any other size shows the same light: each pixel takes its share of the lit area, so the sum
// over the icon, in 48-pixel units, is the figures' pixel count.
TEST(UnitIcon, EverySizeKeepsTheLitArea) {
  for (const UnitLetter letter : kLetters) {
    const double expected = 120.0 + static_cast<double>(letter_pixels(letter));
    for (const int size : {16, 64, 100, 128, 256}) {
      const IconImage icon = unit_icon(letter, size, kLit);
      double light = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) light += icon.rgba[at(icon, x, y, 1)] / 255.0;
      }
      const double scale = 48.0 / size;
      // Each pixel's share is rounded to 1/255.
      EXPECT_NEAR(light * scale * scale, expected, size * size * scale * scale / 510.0 + 1e-9)
          << "size " << size;
    }
  }
}

TEST(UnitIcon, RoundedCornersAreClearAndTheFaceOpaque) {
  for (const int size : {48, 64, 256}) {
    const IconImage icon = unit_icon(UnitLetter::A, size, kLit);
    const int last = size - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
      EXPECT_EQ(icon.rgba[at(icon, x, y, 3)], 0) << size << ": corner " << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{size / 2, 0}, {0, size / 2}, {size / 2, size / 2}}) {
      EXPECT_EQ(icon.rgba[at(icon, x, y, 3)], 0xFF) << size << ": " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace panel
