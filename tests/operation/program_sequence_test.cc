#include "operation/program_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "display/line.h"
#include "figures/emblems.h"
#include "platform/headless/headless_services.h"
#include "platform/run_ended.h"
#include "screens/critical_warning.h"
#include "tests/support/expected_geometry.h"
#include "tests/support/picture.h"
#include "tests/support/redraw_check.h"
#include "tests/support/screen_builds.h"

namespace panel {
namespace {

using testing::changed_pixels;
using testing::kHeatColumn;
using testing::kRangeColumn;
using testing::kWarningArea;
using testing::lit_pixels;
using testing::Pixel;
using testing::Rect;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kSpace = 32;
constexpr Rect kDrawn{0, 0, 639, 255};
constexpr bool kInterleaved = kVariant == DisplayVariant::Interleaved400;

struct Outcome {
  RunEnded end;
  std::size_t keys_taken;
  std::uint64_t elapsed;
  int video_mode;
};

// Runs the whole program until it exits or waits for a key the script does not hold.
// A run on memory left dark reads back, drawn again, as the same memory at every picture; on
// memory left lit, the rows below 255 that the clear does not reach keep it from being either
// screen.
Outcome run(Framebuffer& fb, std::vector<ScriptedKey> keys, std::uint32_t trailing = 0) {
  const bool from_dark = testing::count_lit(fb) == 0;
  testing::RedrawEveryPicture redraw(fb);
  HeadlessServices pc(KeyScript{std::move(keys), trailing}, 0,
                      from_dark ? RunObservers({&redraw}) : RunObservers());
  Outcome out{};
  try {
    run_program(pc, fb);
  } catch (const RunEnded& e) {
    out = {e, pc.keys_taken(), pc.elapsed_ticks(), pc.video_mode()};
  }
  EXPECT_EQ(redraw.failures, 0) << redraw.first_failure;
  return out;
}

std::vector<ScriptedKey> keys_of(const std::vector<std::uint8_t>& codes) {
  std::vector<ScriptedKey> keys;
  for (const std::uint8_t code : codes) keys.push_back({code, 0});
  return keys;
}

// A unit key and the sixteen ENTERs of the shortest walk.
std::vector<ScriptedKey> through_the_walk(std::uint8_t unit_key) {
  std::vector<ScriptedKey> keys = keys_of({unit_key});
  for (int i = 0; i < 16; ++i) keys.push_back({kEnter, 0});
  return keys;
}

// A screen left on from before the program ran, so the first clear shows.
Framebuffer all_on() {
  Framebuffer fb;
  testing::fill_all(fb);
  return fb;
}

constexpr Rect kBelowTheDrawing{0, 256, 639, kDisplay.height - 1};

UnitLetter letter_of(const testing::ExpectedLetter& u) {
  return static_cast<UnitLetter>(u.key - 'a');
}

void letter_at(Framebuffer& fb, UnitLetter letter, testing::Origin at) {
  draw_unit_letter(fb, letter, static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y));
}

TEST(ProgramSequence, KeysOtherThanAToDDrawNothing) {
  Framebuffer fb = all_on();
  const Outcome out =
      run(fb, keys_of({'A', 'B', 'C', 'D', kEnter, kSpace, 'x', 27, 9, '1', 0, 255, 'e', '`'}));
  EXPECT_FALSE(out.end.by_program);
  EXPECT_EQ(out.keys_taken, 14u);
  EXPECT_EQ(out.video_mode, kInterleaved ? 0x40 : 0x12);

  Framebuffer expected;
  testing::build_setup_screen(expected);
  EXPECT_EQ(changed_pixels(expected, fb, kDrawn), std::vector<Pixel>{});
}

// The letter goes into both rings at once and the walk starts with SYSTEM MODE's heading.
TEST(ProgramSequence, UnitKeyDrawsItsLetterIntoBothSetupRings) {
  const testing::BandRows first_heading = testing::heading_band(1);
  for (const testing::ExpectedLetter& u : testing::kUnitLetters) {
    Framebuffer fb = all_on();
    // Keys it ignores first, the letter's capital among them.
    const Outcome out = run(fb, keys_of({'x', kEnter, static_cast<std::uint8_t>(u.key - 32), 0,
                                         static_cast<std::uint8_t>(u.key)}));
    EXPECT_EQ(out.keys_taken, 5u);

    Framebuffer expected;
    testing::build_setup_screen(expected);
    letter_at(expected, letter_of(u), u.setup_left);
    letter_at(expected, letter_of(u), u.setup_right);
    invert_band(expected, static_cast<std::int16_t>(first_heading.x1),
                static_cast<std::int16_t>(first_heading.top),
                static_cast<std::int16_t>(first_heading.x2),
                static_cast<std::int16_t>(first_heading.rows));
    EXPECT_EQ(changed_pixels(expected, fb, kDrawn), std::vector<Pixel>{}) << u.key;
  }
}

TEST(ProgramSequence, StatusScreenCarriesTheLetter) {
  for (const testing::ExpectedLetter& u : testing::kUnitLetters) {
    Framebuffer fb = all_on();
    // Ends at the first firing poll.
    const Outcome out = run(fb, through_the_walk(static_cast<std::uint8_t>(u.key)));
    EXPECT_EQ(out.keys_taken, 17u);

    Framebuffer expected;
    testing::build_status_screen(expected);
    letter_at(expected, letter_of(u), u.status_left);
    letter_at(expected, letter_of(u), u.status_right);
    EXPECT_EQ(changed_pixels(expected, fb, kDrawn), std::vector<Pixel>{}) << u.key;
  }
}

// The run winds down with the warning inverted, whichever state the firing left it in, and
// the Temp bar cooled to row 158. The linear display waits four ticks before each row.
TEST(ProgramSequence, WindingDownAfterTheFiring) {
  struct Case {
    const char* what;
    std::vector<ScriptedKey> firing;
    std::uint64_t firing_ticks;
    std::uint64_t rows_cooled;
    int range_top;  // the last start's bar stays: no stop erases it after the last round
  };
  const Case cases[] = {
      // Ends with the warning normal and the bar at its limit: 58 rows to cool.
      {"no stop", {{kSpace, 0}}, 500, 58, 137},
      // Stopped at one round; 75 idle cycles flash the warning to inverted and cool the bar
      // back to 158; the last step lights row 158 again and leaves heat_level 157.
      {"stop at 1 round", {{kSpace, 0}, {kSpace, 499}, {kSpace, 300}}, 800, 1, 186},
  };
  for (const Case& c : cases) {
    std::vector<ScriptedKey> keys = through_the_walk('b');
    keys.insert(keys.end(), c.firing.begin(), c.firing.end());
    Framebuffer fb = all_on();
    const Outcome out = run(fb, keys, 100000);  // ends waiting for the first closing key
    EXPECT_FALSE(out.end.by_program) << c.what;
    EXPECT_EQ(out.elapsed, c.firing_ticks + (kInterleaved ? 0 : 4 * c.rows_cooled)) << c.what;

    EXPECT_EQ(read_critical_state_word(fb), 0xFFFF) << c.what;
    Framebuffer warning;
    draw_critical_frame(warning);
    draw_critical_text(warning);
    flash_critical(warning);
    EXPECT_EQ(lit_pixels(fb, kWarningArea), lit_pixels(warning, kWarningArea)) << c.what;
    EXPECT_EQ(lit_pixels(fb, kHeatColumn), testing::all_pixels({446, 158, 461, 227})) << c.what;
    EXPECT_EQ(lit_pixels(fb, kRangeColumn), testing::all_pixels({532, c.range_top, 547, 227}))
        << c.what;
  }
}

TEST(ProgramSequence, TwoClosingKeysThenABlankScreenAndExitCodeZero) {
  std::vector<ScriptedKey> keys = through_the_walk('c');
  keys.push_back({kSpace, 0});
  Framebuffer wound_down;
  run(wound_down, keys, 100000);  // ends waiting for the first closing key
  EXPECT_EQ(testing::count_lit(wound_down, kBelowTheDrawing), 0) << "drawn below row 255";

  // Not due until long after the last round, so no firing poll takes them.
  keys.push_back({'q', 100000});
  // One closing key changes nothing on the screen; the program waits for the second.
  Framebuffer after_one;
  const Outcome waiting = run(after_one, keys);
  EXPECT_FALSE(waiting.end.by_program);
  EXPECT_EQ(waiting.keys_taken, keys.size());
  EXPECT_GT(testing::count_lit(after_one), 0);
  EXPECT_EQ(changed_pixels(wound_down, after_one), std::vector<Pixel>{});

  keys.push_back({kEnter, 0});
  keys.push_back({'z', 0});
  Framebuffer fb;
  const Outcome out = run(fb, keys);
  EXPECT_TRUE(out.end.by_program);
  EXPECT_EQ(out.end.exit_code, 0);
  EXPECT_EQ(out.keys_taken, keys.size() - 1);
  EXPECT_EQ(testing::count_lit(fb), 0);
}

}  // namespace
}  // namespace panel
