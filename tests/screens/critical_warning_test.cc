#include "screens/critical_warning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/picture.h"
#include "tests/support/screen_builds.h"

namespace panel {
namespace {

using testing::changed_pixels;
using testing::count_lit;
using testing::kWarningArea;
using testing::lit_pixels;
using testing::Pixel;
using testing::Rect;

constexpr bool kInterleaved = kVariant == DisplayVariant::Interleaved400;

TEST(CriticalWarning, FrameAndWordPixelCounts) {
  Framebuffer frame;
  draw_critical_frame(frame);
  EXPECT_EQ(count_lit(frame), 2304);
  EXPECT_EQ(count_lit(frame, {88, 129, 207, 168}), 2304);
  EXPECT_EQ(count_lit(frame, {96, 137, 199, 160}), 0);  // the inner edge

  Framebuffer word;
  draw_critical_text(word);
  EXPECT_EQ(count_lit(word), 449);
  EXPECT_EQ(testing::bounds(lit_pixels(word)), (Rect{100, 141, 193, 154}));

  draw_critical_frame(word);
  EXPECT_EQ(count_lit(word), 2753);
}

class FlashOnStatusScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::build_status_screen(fb_);
    draw_critical_frame(fb_);
    draw_critical_text(fb_);
  }
  Framebuffer fb_;
};

TEST_F(FlashOnStatusScreen, FlipsExactlyTheRectangleAndTwiceRestores) {
  const Framebuffer normal = fb_;
  flash_critical(fb_);
  EXPECT_EQ(changed_pixels(normal, fb_), testing::all_pixels(kWarningArea));
  EXPECT_EQ(count_lit(fb_, kWarningArea), 4863);
  flash_critical(fb_);
  EXPECT_EQ(changed_pixels(normal, fb_), std::vector<Pixel>{});
}

TEST_F(FlashOnStatusScreen, StateWordFollowsTheNumberOfFlashes) {
  const std::uint16_t state_byte = kInterleaved ? 0x0DD8 : 0x3718;
  for (int flashes = 0; flashes <= 5; ++flashes) {
    const std::uint16_t expected = flashes % 2 ? 0xFFFF : 0x0000;
    EXPECT_EQ(read_critical_state_word(fb_), expected) << flashes << " flashes";
    EXPECT_EQ(fb_.read_word(state_byte), expected) << flashes << " flashes";
    EXPECT_EQ(count_lit(fb_, {192, 176, 207, 176}), flashes % 2 ? 16 : 0) << flashes << " flashes";
    flash_critical(fb_);
  }
}

// The rectangle's rows are bytes 10 to 26 of each row, wherever the variant keeps that row.
TEST(CriticalWarning, FlashTouchesTheVariantsBytes) {
  struct Offsets {
    std::uint16_t first, last, state;
  };
  const Offsets at =
      kInterleaved ? Offsets{0x296A, 0x0DDA, 0x0DD8} : Offsets{0x25DA, 0x371A, 0x3718};
  Framebuffer fb;
  flash_critical(fb);
  EXPECT_EQ(fb.memory()[at.first - 1u], 0x00);
  EXPECT_EQ(fb.memory()[at.first], 0xFF);
  EXPECT_EQ(fb.memory()[at.last], 0xFF);
  EXPECT_EQ(fb.memory()[at.last + 1u], 0x00);
  EXPECT_EQ(fb.memory()[at.state], 0xFF);
  EXPECT_EQ(fb.memory()[at.state + 1u], 0xFF);
  int complemented = 0, touched = 0;
  for (const std::uint8_t b : fb.memory()) {
    complemented += b == 0xFF;
    touched += b != 0x00;
  }
  EXPECT_EQ(complemented, 952);
  EXPECT_EQ(touched, 952);
}

}  // namespace
}  // namespace panel
