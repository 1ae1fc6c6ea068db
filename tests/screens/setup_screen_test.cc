#include "screens/setup_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/line.h"
#include "screens/screen_frame.h"
#include "tests/support/expected_geometry.h"
#include "tests/support/picture.h"
#include "tests/support/screen_builds.h"

namespace panel {
namespace {

using testing::changed_pixels;
using testing::count_lit;
using testing::Pixel;
using testing::Rect;

constexpr Rect kDrawingArea{64, 0, 575, 255};

TEST(SetupScreen, PixelCountsOfTheThreeOperations) {
  struct Case {
    const char* name;
    void (*draw)(Framebuffer&);
    int pixels;
  };
  const Case cases[] = {
      {"frame", draw_screen_frame, 4572},
      {"layout", draw_setup_layout, 7794},
      {"labels", draw_setup_labels, 9400},
  };
  for (const Case& c : cases) {
    Framebuffer fb;
    c.draw(fb);
    EXPECT_EQ(count_lit(fb), c.pixels) << c.name;
    const Framebuffer once = fb;
    c.draw(fb);
    EXPECT_EQ(changed_pixels(once, fb), std::vector<Pixel>{}) << c.name << " drawn twice";
  }
  Framebuffer fb;
  testing::build_setup_screen(fb);
  EXPECT_EQ(count_lit(fb), 21766);
  EXPECT_EQ(count_lit(fb, kDrawingArea), 21766);
}

struct BandCase {
  Rect band;
  Rect cell;  // the interior the band must stay in
};

Rect rect_of(testing::BandRows b) {
  return {b.x1, b.top, b.x2, b.top + b.rows - 1};
}

std::vector<BandCase> all_bands() {
  std::vector<BandCase> out;
  for (int g = 1; g <= 7; ++g) {
    const testing::ExpectedGroup& c = testing::setup_group(g);
    out.push_back({rect_of(testing::heading_band(g)),
                   {c.x1, c.heading_cell_top, c.x2, c.heading_cell_bottom}});
    for (int k = 1; k <= static_cast<int>(c.options.size()); ++k) {
      out.push_back({rect_of(testing::option_band(g, k)),
                     {c.x1, c.options_cell_top, c.x2, c.options_cell_bottom}});
    }
  }
  return out;
}

void invert(Framebuffer& fb, Rect band) {
  invert_band(fb, static_cast<std::int16_t>(band.x1), static_cast<std::int16_t>(band.y1),
              static_cast<std::int16_t>(band.x2), static_cast<std::int16_t>(band.y2 - band.y1 + 1));
}

TEST(SetupBands, InvertInsideTheirCellsAndTwiceRestores) {
  Framebuffer lines;  // what a band must never reach: frame, rules, dividers
  draw_screen_frame(lines);
  draw_setup_layout(lines);
  Framebuffer screen;
  testing::build_setup_screen(screen);

  for (const BandCase& b : all_bands()) {
    EXPECT_TRUE(b.cell.contains({b.band.x1, b.band.y1}) && b.cell.contains({b.band.x2, b.band.y2}))
        << b.band << " outside " << b.cell;
    EXPECT_EQ(count_lit(lines, b.band), 0) << b.band;

    Framebuffer fb = screen;
    invert(fb, b.band);
    EXPECT_EQ(changed_pixels(screen, fb), testing::all_pixels(b.band)) << b.band;
    invert(fb, b.band);
    EXPECT_EQ(changed_pixels(screen, fb), std::vector<Pixel>{}) << b.band;
  }
}

// Every label stands inside its band: a heading's lines fill no row of its cell outside the
// heading band, and each option's text lies in its own band, clear of the rows it shares
// with its neighbours.
TEST(SetupBands, CoverTheirLabels) {
  Framebuffer labels;
  draw_setup_labels(labels);
  for (int g = 1; g <= 7; ++g) {
    const testing::ExpectedGroup& c = testing::setup_group(g);
    const Rect heading_cell{c.x1, c.heading_cell_top, c.x2, c.heading_cell_bottom};
    const Rect heading = rect_of(testing::heading_band(g));
    EXPECT_GT(count_lit(labels, heading), 0) << c.name;
    EXPECT_EQ(count_lit(labels, heading), count_lit(labels, heading_cell)) << c.name;

    int in_own_rows = 0;
    for (int k = 1; k <= static_cast<int>(c.options.size()); ++k) {
      const Rect band = rect_of(testing::option_band(g, k));
      const int own = count_lit(labels, {band.x1, band.y1 + 1, band.x2, band.y2 - 1});
      EXPECT_GT(own, 0) << c.options[static_cast<std::size_t>(k - 1)].text;
      in_own_rows += own;
    }
    EXPECT_EQ(in_own_rows,
              count_lit(labels, {c.x1, c.options_cell_top, c.x2, c.options_cell_bottom}))
        << c.name << ": option text outside its band";
  }
}

// The upper heading bands stop one row short of their cell: row 75 stays dark.
TEST(SetupBands, UpperHeadingBandLeavesRow75Dark) {
  for (int g = 1; g <= 4; ++g) {
    Framebuffer fb;
    testing::build_setup_screen(fb);
    const testing::BandRows band = testing::heading_band(g);
    invert(fb, rect_of(band));
    EXPECT_EQ(count_lit(fb, {band.x1, 74, band.x2, 74}), band.x2 - band.x1 + 1) << "group " << g;
    EXPECT_EQ(count_lit(fb, {band.x1, 75, band.x2, 75}), 0) << "group " << g;
  }
}

}  // namespace
}  // namespace panel
