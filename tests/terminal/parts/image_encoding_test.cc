// The image canvases' pieces on small pictures: the region scaled to one bit a pixel and kept
// between draws, a sixel image's bytes and what a terminal paints from them, kitty's PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/terminal/canvases/kitty_image.h"
#include "platform/terminal/canvases/lit_picture.h"
#include "platform/terminal/canvases/sixel_image.h"
#include "tests/terminal/parts/image_decoders.h"

namespace panel {
namespace {

constexpr Rgb kAmber{255, 176, 0};
// kAmber as the decoders pack it: 255, 176 and 0 are FF, B0 and 00.
constexpr std::uint32_t kAmberPixel = 0xFFB000;

// Display memory of width × height pixels, one bit each.
struct Memory {
  int width, height;
  std::vector<std::uint8_t> bytes;

  // Rows are padded to whole bytes, so a width of 12 takes 2 bytes a row. view gives the same
  // stride as row offsets, and set relies on it too.
  Memory(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>((w + 7) / 8 * h)) {}
  void set(int x, int y, bool lit) {
    std::uint8_t& byte = bytes[static_cast<std::size_t>(y * ((width + 7) / 8) + x / 8)];
    // The leftmost pixel is the highest bit: x = 3 is 0x10 in its byte.
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    byte = static_cast<std::uint8_t>(lit ? byte | bit : byte & ~bit);
  }
  ScreenView view() const {
    ScreenView v{bytes, width, height, {}};
    for (int y = 0; y < height; ++y) {
      v.row_offsets.push_back(static_cast<std::size_t>(y * ((width + 7) / 8)));
    }
    return v;
  }
};

// Random pixels, about one in lit_in lit.
void scatter(Memory& memory, std::mt19937& random, unsigned lit_in) {
  for (int y = 0; y < memory.height; ++y) {
    // Pixels are cleared as well as lit, so nothing of the earlier contents stays. With lit_in 1
    // all are lit.
    for (int x = 0; x < memory.width; ++x) memory.set(x, y, random() % lit_in == 0);
  }
}

// A picture of width × height bits, kept as LitPicture keeps its rows.
struct Bits {
  int width, height;
  std::size_t row_bytes;
  std::vector<std::uint8_t> bytes;

  Bits(int w, int h)
      : width(w),
        height(h),
        row_bytes(static_cast<std::size_t>(w + 7) / 8),
        bytes(row_bytes * static_cast<std::size_t>(h)) {}
  // Can only light a pixel. A test starts from a new, dark Bits for another picture.
  void set(int x, int y) {
    bytes[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  bool lit(int x, int y) const {
    return (bytes[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / 8)] >>
                (7 - x % 8) &
            1) != 0;
  }
  BitRows rows() const { return {bytes, row_bytes, width, height}; }
};

// The pixels of image that are not what bits holds in amber and black.
int wrong_pixels(const testing::DecodedImage& image, const Bits& bits) {
  // A wrong size gives -1, which fails a comparison with 0 as a wrong pixel does, and keeps at
  // from reading outside the image.
  if (image.width != bits.width || image.height != bits.height) return -1;
  int wrong = 0;
  for (int y = 0; y < bits.height; ++y) {
    for (int x = 0; x < bits.width; ++x)
      wrong += image.at(x, y) != (bits.lit(x, y) ? kAmberPixel : 0);
  }
  return wrong;
}

// Compares a picture kept up to date from lists of changed rows with one made anew from the same
// memory. The regions are scaled up, scaled down, and one of each across and down, since a memory
// row then reaches several picture rows or shares one with its neighbours.
TEST(LitPicture, RowsWorkedOutAgainAreThoseOfAWholeNewPicture) {
  struct Case {
    const char* what;
    PictureRegion region;
    int width, height;
  };
  // clang-format off
  const Case cases[] = {
    {"made larger, 1.9 times",   {64, 0, 512, 256, 640, 480}, 975, 490},
    {"made smaller, to a third", {0, 0, 640, 480, 640, 480},  213, 160},
    {"larger across, smaller down", {64, 0, 512, 256, 640, 480}, 700, 100},
  };
  // clang-format on
  std::mt19937 random(7);
  for (const Case& c : cases) {
    Memory memory(640, 480);
    scatter(memory, random, 9);
    LitPicture kept(c.region, c.width, c.height);
    // The first draw takes in the whole memory; the updates after it build on these rows.
    kept.update_all(memory.view());
    for (int round = 0; round < 4; ++round) {
      std::vector<int> changed;
      for (int y = static_cast<int>(random() % 300); y < 480;
           y += 1 + static_cast<int>(random() % 40)) {
        // The list has to name each row rewritten here, because update learns of changes from it
        // alone. It comes out ascending and without repeats, as y grows by at least 1.
        changed.push_back(y);
        for (int x = 0; x < 640; ++x) memory.set(x, y, random() % 5 == 0);
      }
      kept.update(memory.view(), changed);
      LitPicture fresh(c.region, c.width, c.height);
      fresh.update_all(memory.view());
      int differing = 0, reworked = 0;
      for (int y = 0; y < c.height; ++y) {
        differing += !std::ranges::equal(kept.row(y), fresh.row(y));
        reworked += kept.reworked(y);
      }
      EXPECT_EQ(differing, 0) << c.what << ", round " << round;
      EXPECT_GT(reworked, 0) << c.what;
      // Equal rows alone would also come from redoing the whole picture; this shows that some were
      // kept.
      EXPECT_LT(reworked, c.height) << c.what << ": rows of unchanged memory worked out again";
    }
  }
}

TEST(LitPicture, ThinStrokesStayWhenMadeSmallerAndPixelsGrowWhenMadeLarger) {
  Memory memory(640, 480);
  for (int x = 0; x < 640; ++x) memory.set(x, 301, true);  // a line one pixel high
  for (int y = 0; y < 480; ++y) memory.set(77, y, true);   // and one pixel wide
  const PictureRegion whole{0, 0, 640, 480, 640, 480};
  LitPicture small(whole, 100, 75);
  small.update_all(memory.view());
  int lit = 0;
  for (int y = 0; y < 75; ++y) {
    for (int x = 0; x < 100; ++x) lit += small.lit(x, y);
  }
  // 640 to 100 and 480 to 75 both put 6.4 memory pixels on one. Column 77 lands in 77 / 6.4 = 12
  // and row 301 in 301 / 6.4 = 47, rounded down.
  EXPECT_TRUE(small.lit(12, 0) && small.lit(12, 74)) << "the upright line went";
  EXPECT_TRUE(small.lit(0, 47) && small.lit(99, 47)) << "the level line went";
  // The two lines cross at (12, 47), which is counted once.
  EXPECT_EQ(lit, 100 + 75 - 1) << "one row and one column, nothing else";

  Memory dot(8, 4);
  dot.set(3, 1, true);
  LitPicture twice({0, 0, 8, 4, 8, 4}, 16, 8);
  twice.update_all(dot.view());
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      // At twice the size the pixel (3, 1) covers x 6 and 7 and y 2 and 3.
      EXPECT_EQ(twice.lit(x, y), x / 2 == 3 && y / 2 == 1) << x << ", " << y;
    }
  }
}

TEST(SixelImage, RunsOfTheLitColourOnlyWithTheDarkEndsLeftOut) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> lit;  // x, y
    std::string rows;                      // the image's sixel rows, between its colours and ST
  };
  // Both ranges leave out their end: span(0, 4, 0, 1) is four pixels in the top row.
  const auto span = [](int x0, int x1, int y0, int y1) {
    std::vector<std::pair<int, int>> pixels;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) pixels.emplace_back(x, y);
    }
    return pixels;
  };
  // In 12 columns the ten full sixels give !10~ and the two dark ones after them are not sent. In
  // the second band (0, 6) is bit 0, or @, and the three columns with bits 0 and 1 have the value
  // 3, or B.
  std::vector<std::pair<int, int>> mixed = span(0, 10, 0, 6);  // ten full sixels
  for (const auto& p : span(1, 4, 6, 8)) mixed.push_back(p);   // three of the lower two pixels
  mixed.emplace_back(0, 6);
  // clang-format off
  const Case cases[] = {
    {"a run of ten, then three alike, dark ends", mixed,                        "!10~-@BBB"},
    {"four alike are a repeat, three are not",    span(0, 4, 0, 1),             "!4@"},
    {"three alike are written out",               span(0, 3, 0, 1),             "@@@"},
    {"dark on the left is a run of its own",      span(5, 7, 5, 6),             "!5?__"},
    {"a dark row is its separator alone",         span(0, 2, 6, 7),             "-@@"},
    {"all dark: one dark sixel, so it is painted", {},                          "?"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Two bands of six rows. A repeat pays from four alike, as !4@ is a byte shorter than @@@@,
    // while !3@ would save nothing.
    Bits bits(12, 12);
    for (const auto& [x, y] : c.lit) bits.set(x, y);
    std::string out;
    append_sixel_image(out, bits.rows(), kAmber);
    // Colour 0 is black and colour 1 amber, 176 of 255 being 69 percent. The second parameter
    // before the q is 0, so what no sixel draws shows colour 0, and dark pixels need no sixels of
    // their own.
    EXPECT_EQ(out, "\x1bP0;0;0q\"1;1;12;12#0;2;0;0;0#1;2;100;69;0#1" + c.rows + "\x1b\\") << c.what;
  }
}

// Whatever the pixels, a terminal paints from the bytes exactly the picture, in amber on black.
TEST(SixelImage, ATerminalPaintsThePictureFromIt) {
  std::mt19937 random(11);
  // The sizes run from a single column to widths that end inside a byte, such as 13 and 301; the
  // last picture is lit throughout.
  for (const auto& [width, height, lit_in] :
       {std::tuple{1, 6, 2}, {13, 12, 2}, {64, 18, 3}, {301, 30, 7}, {200, 6, 40}, {9, 24, 1}}) {
    Bits bits(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (random() % static_cast<unsigned>(lit_in) == 0) bits.set(x, y);
      }
    }
    std::string out;
    append_sixel_image(out, bits.rows(), kAmber);
    const testing::DecodedImage image = testing::decode_sixel(out);
    ASSERT_EQ(image.problem, "") << width << " x " << height;
    EXPECT_EQ(image.colours, 2);
    // The decoder fills undrawn pixels with colour 0, so dark ends that were left out must come
    // back black.
    EXPECT_EQ(wrong_pixels(image, bits), 0) << width << " x " << height;
  }
}

TEST(KittyImage, APngOfTwoColoursThatKittyGetsInChunks) {
  std::mt19937 random(5);
  // One pixel, then 17 columns with a single bit in the third byte, then 900 x 40: 113 * 40 = 4520
  // bytes of random bits, which shrink little and in base64 exceed the 4096 bytes that kitty's
  // protocol allows in a chunk.
  for (const auto& [width, height] : {std::pair{1, 1}, {17, 3}, {900, 40}}) {
    Bits bits(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (random() % 3 == 0) bits.set(x, y);
      }
    }
    std::string out;
    // 30 and 2 are the cells the image is placed over and come back as columns and rows below; the
    // 7 is not checked here.
    append_kitty_image(out, bits.rows(), kAmber, {7, 30, 2});
    const testing::DecodedImage image = testing::decode_kitty(out);
    // Empty just when the last chunk came and libpng could read the joined payload, so this goes
    // before any look at the pixels.
    ASSERT_EQ(image.problem, "") << width << " x " << height;
    EXPECT_EQ(image.columns, 30);
    EXPECT_EQ(image.rows, 2);
    EXPECT_EQ(wrong_pixels(image, bits), 0) << width << " x " << height;
  }
}

}  // namespace
}  // namespace panel
