#include "screens/setup_screen.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "display/line.h"
#include "screens/screen_frame.h"
#include "tests/picture.h"
#include "tests/screen_builds.h"

namespace panel {
namespace {

using test::changed_pixels;
using test::count_lit;
using test::Pixel;
using test::Rect;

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
  test::build_setup_screen(fb);
  EXPECT_EQ(count_lit(fb), 21766);
  EXPECT_EQ(count_lit(fb, kDrawingArea), 21766);
}

struct OptionCase {
  std::string_view text;
  int band_top;
};
struct GroupCase {
  int x1, x2, heading_top, heading_rows;
  int cell_top, cell_bottom;  // heading cell; the options cell runs on to options_bottom
  int options_bottom;
  std::vector<OptionCase> options;
};

// clang-format off
const std::vector<GroupCase>& groups() {
  static const std::vector<GroupCase> all = {
      {67, 188, 42, 33, 42, 75, 146, {{"AUTO-REMOTE", 85}, {"MAN-OVERRIDE", 99}, {"SEMI-AUTO", 113}}},
      {192, 275, 42, 33, 42, 75, 146, {{"SAFE", 85}, {"ARMED", 99}}},
      {279, 420, 42, 33, 42, 75, 146, {{"SEARCH", 85}, {"TEST", 99}, {"ENGAGED", 113}, {"INTERROGATE", 127}}},
      {424, 572, 42, 33, 42, 75, 146, {{"AUTO", 85}, {"SELECTIVE", 99}}},
      {67, 225, 149, 26, 149, 174, 252, {{"SOFT", 183}, {"SEMIHARD", 197}, {"HARD", 211}}},
      {229, 411, 149, 26, 149, 174, 252, {{"BIO", 183}, {"INERT", 197}}},
      {415, 572, 149, 26, 149, 174, 252, {{"MULTI SPEC", 183}, {"INFRA RED", 197}, {"UV", 211}}},
  };
  return all;
}
// clang-format on

TEST(SetupGroup, RecordsOfTheSevenGroups) {
  ASSERT_EQ(setup_groups().size(), groups().size());
  for (std::size_t g = 0; g < groups().size(); ++g) {
    const SetupGroup& got = setup_groups()[g];
    const GroupCase& want = groups()[g];
    EXPECT_EQ(got.x1, want.x1) << "group " << g + 1;
    EXPECT_EQ(got.x2, want.x2) << "group " << g + 1;
    EXPECT_EQ(got.heading_top, want.heading_top) << "group " << g + 1;
    EXPECT_EQ(got.heading_rows, want.heading_rows) << "group " << g + 1;
    ASSERT_EQ(got.options.size(), want.options.size()) << "group " << g + 1;
    for (std::size_t k = 0; k < want.options.size(); ++k) {
      EXPECT_EQ(got.options[k].label.text, want.options[k].text) << "group " << g + 1;
      EXPECT_EQ(got.options[k].band_top(), want.options[k].band_top) << want.options[k].text;
    }
  }
}

struct BandCase {
  Rect band;
  Rect cell;  // the interior the band must stay in
  std::vector<TextRun> texts;
};

std::vector<BandCase> all_bands() {
  std::vector<BandCase> out;
  for (std::size_t g = 0; g < groups().size(); ++g) {
    const GroupCase& c = groups()[g];
    const SetupGroup& record = setup_groups()[g];
    out.push_back({{c.x1, c.heading_top, c.x2, c.heading_top + c.heading_rows - 1},
                   {c.x1, c.cell_top, c.x2, c.cell_bottom},
                   {record.heading.begin(), record.heading.end()}});
    for (std::size_t k = 0; k < c.options.size(); ++k) {
      out.push_back({{c.x1, c.options[k].band_top, c.x2, c.options[k].band_top + 14},
                     {c.x1, c.cell_bottom + 3, c.x2, c.options_bottom},
                     {record.options[k].label}});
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
  test::build_setup_screen(screen);

  for (const BandCase& b : all_bands()) {
    EXPECT_TRUE(b.cell.contains({b.band.x1, b.band.y1}) && b.cell.contains({b.band.x2, b.band.y2}))
        << b.band << " outside " << b.cell;
    EXPECT_EQ(count_lit(lines, b.band), 0) << b.band;

    Framebuffer fb = screen;
    invert(fb, b.band);
    EXPECT_EQ(changed_pixels(screen, fb), test::all_pixels(b.band)) << b.band;
    invert(fb, b.band);
    EXPECT_EQ(changed_pixels(screen, fb), std::vector<Pixel>{}) << b.band;

    // The band covers its text completely.
    Framebuffer text;
    for (const TextRun& run : b.texts) draw_text_run(text, run);
    EXPECT_GT(count_lit(text), 0) << b.band;
    EXPECT_TRUE(test::all_inside(test::lit_pixels(text), b.band)) << b.band;
  }
}

// The upper heading bands stop one row short of their cell: row 75 stays dark.
TEST(SetupBands, UpperHeadingBandLeavesRow75Dark) {
  for (std::size_t g = 0; g < 4; ++g) {
    Framebuffer fb;
    test::build_setup_screen(fb);
    const SetupGroup& record = setup_groups()[g];
    invert_band(fb, record.x1, record.heading_top, record.x2, record.heading_rows);
    EXPECT_EQ(count_lit(fb, {record.x1, 74, record.x2, 74}), record.x2 - record.x1 + 1)
        << "group " << g + 1;
    EXPECT_EQ(count_lit(fb, {record.x1, 75, record.x2, 75}), 0) << "group " << g + 1;
  }
}

}  // namespace
}  // namespace panel
