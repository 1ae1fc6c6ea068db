// The tube's look driven by a clock of the test's own: how long a dark pixel glows in each
// phosphor, where the halo falls, where the scan lines darken the frame, and that a settled
// picture asks for nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/look/crt_picture.h"
#include "platform/look/glow.h"
#include "platform/look/persistence.h"
#include "platform/look/scan_lines.h"
#include "tests/support/bit_memory.h"

namespace panel {
namespace {

// A refresh of the display, as the hosts draw at it.
constexpr double kFrame = kRefreshSeconds;

using Memory = testing::BitMemory;

std::uint32_t channel(std::uint32_t argb, int shift) {
  return argb >> shift & 0xFFu;
}

// A pixel goes dark and fades with its phosphor's persistence, frame after frame, from the
// moment the beam last struck it; it is lit to full at once again.
TEST(Persistence, ADarkPixelFadesByItsPhosphorsTenthAndLightsAtOnce) {
  for (const Phosphor phosphor : {Phosphor::White, Phosphor::Green, Phosphor::Amber}) {
    const PhosphorData& data = phosphor_data(phosphor);
    SCOPED_TRACE(data.designation);
    Memory memory(16, 4);
    Persistence tube(16, 4, data.tenth_seconds);
    memory.set(5, 2, true);
    tube.advance(memory.view, std::vector<int>{2}, kFrame);
    EXPECT_EQ(tube.row(2)[5], 1.0f);
    memory.set(5, 2, false);
    // Dark after a long still picture: the trail starts from full, not from what the time
    // since the last frame would leave.
    tube.advance(memory.view, std::vector<int>{2}, 5.0);
    for (int frame = 1; frame <= 6; ++frame) {
      const double expected = std::pow(10.0, -frame * kFrame / data.tenth_seconds);
      const float seen = tube.row(2)[5];
      if (expected < kSettledLight) {
        EXPECT_EQ(seen, 0.0f) << "frame " << frame;
      } else {
        EXPECT_NEAR(seen, expected, expected * 1e-4) << "frame " << frame;
      }
      tube.advance(memory.view, std::vector<int>{}, kFrame);
    }
    memory.set(5, 2, true);
    tube.advance(memory.view, std::vector<int>{2}, 0.5);
    EXPECT_EQ(tube.row(2)[5], 1.0f);
  }
  // The phosphors differ as their registered types do: the white is gone within a frame, the
  // amber and the green still show, the green longest.
  EXPECT_LT(std::pow(10.0, -kFrame / phosphor_data(Phosphor::White).tenth_seconds), kSettledLight);
  EXPECT_LT(phosphor_data(Phosphor::Amber).tenth_seconds,
            phosphor_data(Phosphor::Green).tenth_seconds);
}

// Once every trail has faded no row moves, so no frame needs drawing, however long it waits.
TEST(Persistence, SettlesAndThenAsksForNothing) {
  Memory memory(24, 6);
  Persistence tube(24, 6, phosphor_data(Phosphor::Green).tenth_seconds);
  memory.set(3, 1, true);
  memory.set(20, 4, true);
  tube.advance(memory.view, memory.all_rows(), kFrame);
  EXPECT_FALSE(tube.fading());  // lit and still: nothing fades
  EXPECT_TRUE(tube.advance(memory.view, std::vector<int>{}, kFrame).empty());
  memory.set(20, 4, false);
  EXPECT_EQ(tube.advance(memory.view, std::vector<int>{4}, kFrame), std::vector<int>{4});
  int frames = 0;
  while (tube.fading() && frames < 1000) {
    EXPECT_EQ(tube.advance(memory.view, std::vector<int>{}, kFrame), std::vector<int>{4});
    ++frames;
  }
  // Long persistence lingers for about half a second at 60 frames a second, then stops.
  const double tenths = -std::log10(kSettledLight);
  EXPECT_NEAR(frames * kFrame, tenths * phosphor_data(Phosphor::Green).tenth_seconds, 2 * kFrame);
  EXPECT_TRUE(tube.advance(memory.view, std::vector<int>{}, 10.0).empty());
  EXPECT_EQ(tube.row(1)[3], 1.0f);
}

// The halo: dark pixels beside a stroke are partly lit, less with distance, none beyond its
// reach; and a dense patch glows brighter around it than a lone line does.
TEST(Glow, PartlyLightsTheNeighboursOfAStrokeMoreWhereStrokesAreDense) {
  constexpr int kW = 40;
  constexpr int kH = 20;
  Memory line(kW, kH);
  Memory patch(kW, kH);
  for (int y = 0; y < kH; ++y) {
    line.set(20, y, true);
    for (int x = 16; x <= 20; ++x) patch.set(x, y, true);
  }
  const auto light_right_of_stroke = [&](Memory& memory) {
    Persistence tube(kW, kH, phosphor_data(Phosphor::Green).tenth_seconds);
    Glow glow(kW, kH);
    const std::vector<int> relit =
        glow.spread(tube, tube.advance(memory.view, memory.all_rows(), kFrame));
    EXPECT_EQ(relit.size(), static_cast<std::size_t>(kH));
    std::vector<float> right;
    for (int x = 20; x <= 20 + kGlowReach + 1; ++x)
      right.push_back(glow.row(kH / 2)[static_cast<std::size_t>(x)]);
    return right;
  };
  const std::vector<float> by_line = light_right_of_stroke(line);
  const std::vector<float> by_patch = light_right_of_stroke(patch);
  EXPECT_GE(by_line[0], 1.0f);  // the stroke itself, with its own halo on top
  for (int d = 1; d <= kGlowReach; ++d) {
    SCOPED_TRACE(d);
    EXPECT_GT(by_line[static_cast<std::size_t>(d)], 0.0f);
    EXPECT_LT(by_line[static_cast<std::size_t>(d)], 0.5f);
    EXPECT_LT(by_line[static_cast<std::size_t>(d)], by_line[static_cast<std::size_t>(d - 1)]);
    if (d < kGlowReach) {
      EXPECT_GT(by_patch[static_cast<std::size_t>(d)], by_line[static_cast<std::size_t>(d)]);
    }
  }
  EXPECT_EQ(by_line[kGlowReach + 1], 0.0f);
}

TEST(ScanLines, ShowFromThreeScreenRowsADisplayRowAndFadeBelow) {
  struct Case {
    double rows_per_row;
    double depth;
  };
  // clang-format off
  const Case cases[] = {
    {1.0,  0.0},                  // one screen row a display row: none, they would only beat
    {2.0,  0.0},
    {2.4,  0.4 * kScanLineDepth},  // panel400 at --scale 2: fading in
    {3.0,  kScanLineDepth},
    {3.6,  kScanLineDepth},       // panel400 at --scale 3
    {6.0,  kScanLineDepth},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_NEAR(scan_line_depth(c.rows_per_row), c.depth, 1e-9) << c.rows_per_row;
  EXPECT_EQ(beam_gain(0.1, 0.0), 1.0);
  const double depth = scan_line_depth(3.0);
  EXPECT_GT(beam_gain(0.5, depth), 1.0);
  EXPECT_LT(beam_gain(0.0, depth), 0.5);
  EXPECT_LT(beam_gain(1.0 / 6, depth), beam_gain(0.5, depth));
}

struct Shown {
  std::vector<std::vector<std::uint32_t>> rows;
  std::uint32_t at(int x, int y) const {
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  }
};

Shown paint_all(const CrtPicture& crt) {
  Shown shown;
  for (int r = 0; r < crt.layout().dest.h; ++r) {
    shown.rows.emplace_back(static_cast<std::size_t>(crt.layout().dest.w));
    crt.paint({r, 0, crt.layout().dest.w - 1}, shown.rows.back());
  }
  return shown;
}

FrameLayout whole_scale(int width, int height, int scale) {
  return {{0, 0, width * scale, height * scale}, scale, scale, false};
}

// At three screen rows a display row, the rows between two display rows' middles are darker
// than the middles, in a lit patch as well; at one, every row of the patch is alike.
TEST(CrtPicture, ScanLinesDarkenTheRowsBetweenDisplayRowsAtScaleThree) {
  Memory memory(32, 16);
  for (int y = 4; y < 12; ++y) {
    for (int x = 8; x < 24; ++x) memory.set(x, y, true);
  }
  for (const int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    CrtPicture crt(memory.view, Phosphor::Green, whole_scale(32, 16, scale));
    crt.update(memory.all_rows(), kFrame);
    const Shown shown = paint_all(crt);
    const int x = 16 * scale;
    for (int y = 5; y < 11; ++y) {
      const std::uint32_t middle = channel(shown.at(x, y * scale + scale / 2), 8);
      const std::uint32_t top = channel(shown.at(x, y * scale), 8);
      if (scale == 1) {
        EXPECT_EQ(middle, 0xFFu) << y;  // the phosphor's own colour inside a lit patch
      } else {
        EXPECT_EQ(middle, 0xFFu) << y;
        EXPECT_LT(top, middle * 85 / 100) << y;
      }
    }
  }
}

// A frame is worked out again only under light that moved: while a trail fades its rows come
// back each refresh, dimmer each time, and once it has faded none do.
TEST(CrtPicture, RepaintsOnlyTheRowsUnderMovingLightUntilItSettles) {
  Memory memory(64, 40);
  for (int x = 10; x < 30; ++x) memory.set(x, 20, true);
  CrtPicture crt(memory.view, Phosphor::Amber, whole_scale(64, 40, 2));
  EXPECT_FALSE(crt.update(memory.all_rows(), kFrame).empty());
  EXPECT_TRUE(crt.update(std::vector<int>{}, kFrame).empty());
  for (int x = 10; x < 30; ++x) memory.set(x, 20, false);
  const std::vector<FrameBand> bands = crt.update(std::vector<int>{20}, kFrame);
  // The stroke's rows and its halo's, and no further, each once, top first; in each the
  // stroke's columns and its halo's.
  ASSERT_EQ(bands.size(), (2 * kGlowReach + 1) * 2u);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    EXPECT_EQ(bands[i], (FrameBand{(20 - kGlowReach) * 2 + static_cast<int>(i),
                                   (10 - kGlowReach) * 2, (29 + kGlowReach) * 2 + 1}));
  }
  std::uint32_t before = 0x100;
  int frames = 0;
  while (crt.fading() && frames < 100) {
    const Shown shown = paint_all(crt);
    const std::uint32_t red = channel(shown.at(40, 41), 16);
    EXPECT_LT(red, before) << "frame " << frames;
    before = red;
    EXPECT_EQ(crt.update(std::vector<int>{}, kFrame), bands);
    ++frames;
  }
  EXPECT_GE(frames, 2);  // the amber trail lasts a couple of refreshes
  EXPECT_TRUE(crt.update(std::vector<int>{}, kFrame).empty());
  const Shown settled = paint_all(crt);
  for (const auto& row : settled.rows) {
    EXPECT_TRUE(
        std::all_of(row.begin(), row.end(), [](std::uint32_t p) { return p == 0xFF000000u; }));
  }
}

// The light a tube shows, laid out in another frame, is what a tube that was shown the same
// pictures at the same times in that frame shows, a trail half faded and all: a screenshot of
// the window's light at another size.
TEST(CrtPicture, LaidOutAnewShowsTheSameLightAtAnotherSize) {
  Memory memory(32, 16);
  for (int x = 4; x < 28; ++x) memory.set(x, 8, true);
  CrtPicture small(memory.view, Phosphor::Green, whole_scale(32, 16, 1));
  CrtPicture large(memory.view, Phosphor::Green, whole_scale(32, 16, 3));
  for (CrtPicture* crt : {&small, &large}) crt->update(memory.all_rows(), kFrame);
  for (int x = 4; x < 16; ++x) memory.set(x, 8, false);
  for (CrtPicture* crt : {&small, &large}) {
    crt->update(std::vector<int>{8}, kFrame);
    crt->update(std::vector<int>{}, 2 * kFrame);
  }
  const Shown small_before = paint_all(small);
  const CrtPicture laid_out(small, whole_scale(32, 16, 3));
  EXPECT_EQ(laid_out.layout().dest, large.layout().dest);
  const Shown want = paint_all(large);
  EXPECT_EQ(paint_all(laid_out).rows, want.rows);
  const std::uint32_t trail = channel(want.at(3 * 8 + 1, 3 * 8 + 1), 8);
  EXPECT_GT(trail, 0u);
  EXPECT_LT(trail, channel(want.at(3 * 20 + 1, 3 * 8 + 1), 8));
  EXPECT_EQ(paint_all(small).rows, small_before.rows) << "the tube laid out anew is left as it was";
}

}  // namespace
}  // namespace panel
