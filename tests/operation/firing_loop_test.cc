#include "operation/firing_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "display/line.h"
#include "figures/counter_digits.h"
#include "platform/headless/headless_services.h"
#include "platform/run_ended.h"
#include "screens/critical_warning.h"
#include "tests/support/picture.h"
#include "tests/support/redraw_check.h"
#include "tests/support/screen_builds.h"

namespace panel {
namespace {

using testing::changed_pixels;
using testing::count_lit;
using testing::kHeatColumn;
using testing::kRangeColumn;
using testing::kWarningArea;
using testing::lit_pixels;
using testing::Pixel;
using testing::Rect;

constexpr std::uint8_t kSpace = 32;

TEST(RangeRandom, SequenceFromTheStartSeed) {
  auto next_seed = [](std::uint16_t seed) {
    return static_cast<std::uint16_t>(std::uint32_t{seed} * 0x8405u);
  };
  FiringState s;
  range_random(s);
  EXPECT_EQ(s.range_top, 137);
  EXPECT_EQ(s.seed, next_seed(0x3947));  // one product
  const std::uint16_t after_first = s.seed;
  range_random(s);
  EXPECT_EQ(s.range_top, 186);
  EXPECT_EQ(s.seed, next_seed(next_seed(after_first)));  // two products

  const int later[] = {135, 202, 111, 224, 195, 200, 148, 147, 204, 165};
  for (const int top : later) {
    range_random(s);
    EXPECT_EQ(s.range_top, top);
    EXPECT_EQ(s.seed % 2, 1);
  }

  // The 238th start from the start seed gives the highest top the bar can have.
  FiringState from_start;
  for (int i = 1; i <= 238; ++i) range_random(from_start);
  EXPECT_EQ(from_start.range_top, 84);

  // Round the seed's whole cycle: every top is one the bar can show.
  for (int i = 0; i < 16384; ++i) {
    range_random(s);
    ASSERT_GE(s.range_top, 84) << "call " << i;
    ASSERT_LE(s.range_top, 227) << "call " << i;
  }
}

struct Key {
  std::uint8_t code;
  std::uint32_t pause_before;
};

// Builds the status screen the way the program sequence does, then runs the loop with the
// keys until it returns or the script ends the run.
class FiringLoop : public ::testing::Test {
 protected:
  FiringLoop() { reset(); }

  void reset() {
    fb_ = Framebuffer{};
    testing::build_status_screen(fb_);
  }

  // The loop's final state, or nothing if the run ended first: a poll after the last key
  // ends it once `trailing` ticks have passed since that key was taken.
  std::optional<FiringState> run(const std::vector<Key>& keys, std::uint32_t trailing) {
    KeyScript script;
    for (const Key& k : keys) script.keys.push_back({k.code, k.pause_before});
    script.trailing_pause = trailing;
    testing::RedrawEveryPicture redraw(fb_);
    HeadlessServices pc(script, 0, RunObservers({&redraw}));
    std::optional<FiringState> end;
    try {
      end = run_firing_loop(pc, fb_);
    } catch (const RunEnded& e) {
      EXPECT_FALSE(e.by_program);
    }
    elapsed_ = pc.elapsed_ticks();
    if (marked_) return end;
    EXPECT_EQ(redraw.failures, 0) << redraw.first_failure;
    EXPECT_TRUE(testing::redraws_the_same(fb_)) << "where the loop left it";
    return end;
  }

  // Steps run without a stop: the run ends at the poll of step n, before its warning check.
  void fire_steps(std::uint32_t n) { ASSERT_FALSE(run({{kSpace, 0}}, n)); }

  Framebuffer fb_;
  std::uint64_t elapsed_ = 0;
  bool marked_ = false;  // the test put marks into cells, which then match no digit
};

// Digit d as a fresh cell shows it, or an empty cell for -1.
std::vector<Pixel> cell_content(DigitCell cell, int d) {
  Framebuffer fresh;
  if (d >= 0) show_cell_digit(fresh, cell, d);
  return lit_pixels(fresh);
}

Rect cell_rect(DigitCell cell) {
  const Point at = cell_origin(cell);
  return {at.x, at.y, at.x + 19, at.y + 27};
}

std::vector<Pixel> fresh_warning(bool inverted) {
  Framebuffer fb;
  draw_critical_frame(fb);
  draw_critical_text(fb);
  if (inverted) flash_critical(fb);
  return lit_pixels(fb, kWarningArea);
}

// Rows from top to 227 of a bar column lit, the rows above dark.
std::vector<Pixel> bar_from(Rect column, int top) {
  return testing::all_pixels({column.x1, top, column.x2, column.y2});
}

TEST_F(FiringLoop, NothingChangesUntilTheFirstSpace) {
  const Framebuffer before = fb_;
  EXPECT_FALSE(run({{'x', 0}, {13, 0}, {27, 4}}, 40));
  EXPECT_GE(elapsed_, 44u);  // ten idle cycles and their waits went by
  EXPECT_EQ(changed_pixels(before, fb_), std::vector<Pixel>{});
}

// The first step shows 499 and 33.26 and lights Temp row 158. Marks in the two time cells
// that keep their digit show that they are not redrawn.
TEST_F(FiringLoop, FirstSpaceAndFirstStep) {
  for (const DigitCell cell : {DigitCell::TimeTens, DigitCell::TimeUnits}) {
    const Point at = cell_origin(cell);
    set_pixel(fb_, static_cast<std::int16_t>(at.x + 5), static_cast<std::int16_t>(at.y + 8));
  }
  marked_ = true;
  Framebuffer expected = fb_;
  show_cell_digit(expected, DigitCell::RoundsHundreds, 4);
  show_cell_digit(expected, DigitCell::RoundsTens, 9);
  show_cell_digit(expected, DigitCell::RoundsUnits, 9);
  show_cell_digit(expected, DigitCell::TimeTenths, 2);
  show_cell_digit(expected, DigitCell::TimeHundredths, 6);
  draw_line(expected, 446, 158, 461, 158, RasterOp::Set);
  for (std::int16_t x = 532; x <= 547; ++x) draw_line(expected, x, 137, x, 227, RasterOp::Set);

  fire_steps(1);
  EXPECT_EQ(elapsed_, 1u);
  EXPECT_EQ(changed_pixels(expected, fb_), std::vector<Pixel>{});
  // Read back, the marked cells are no digit; the others read as drawn.
  const ScreenReading reading = read_screen(fb_);
  EXPECT_EQ(std::string(reading.time_cells.data(), 4), "??26");
  EXPECT_EQ(shown_rounds(reading), 499);
}

TEST_F(FiringLoop, EachStartDrawsANewRange) {
  struct Case {
    std::vector<Key> keys;  // starts and stops, one step apart
    int top;
  };
  const Case cases[] = {
      {{{kSpace, 0}}, 137},
      {{{kSpace, 0}, {kSpace, 1}, {kSpace, 1}}, 186},
      {{{kSpace, 0}, {kSpace, 1}, {kSpace, 1}, {kSpace, 1}, {kSpace, 1}}, 135},
  };
  for (const Case& c : cases) {
    reset();
    ASSERT_FALSE(run(c.keys, 0));
    EXPECT_EQ(lit_pixels(fb_, kRangeColumn), bar_from(kRangeColumn, c.top)) << c.keys.size();
  }
}

// The counters after n steps without a stop; -1 is a blank cell.
TEST_F(FiringLoop, CountersReadRightAcrossEveryCrossing) {
  struct Case {
    std::uint32_t steps;
    int rounds[3];
    int time[4];
  };
  // clang-format off
  const Case cases[] = {
      {1,   {4, 9, 9}, {3, 3, 2, 6}},    // 499, 33.26
      {350, {1, 5, 0}, {1, 0, 0, 0}},    // 150, 10.00
      {351, {1, 4, 9}, {-1, 9, 9, 3}},   // 149,  9.93
      {400, {1, 0, 0}, {-1, 6, 6, 6}},   // 100,  6.66
      {401, {0, 9, 9}, {-1, 6, 6, 0}},   // 099,  6.60
      {485, {0, 1, 5}, {-1, 1, 0, 0}},   // 015,  1.00
      {486, {0, 1, 4}, {-1, 0, 9, 3}},   // 014,  0.93
      {490, {0, 1, 0}, {-1, 0, 6, 6}},   // 010,  0.66
      {491, {0, 0, 9}, {-1, 0, 6, 0}},   // 009,  0.60
      {498, {0, 0, 2}, {-1, 0, 1, 3}},   // 002,  0.13
      {499, {0, 0, 1}, {-1, 0, 0, 6}},   // 001,  0.06
      {500, {0, 0, 0}, {-1, 0, 0, 0}},   // 000,  0.00
  };
  // clang-format on
  constexpr DigitCell kRounds[] = {DigitCell::RoundsHundreds, DigitCell::RoundsTens,
                                   DigitCell::RoundsUnits};
  constexpr DigitCell kTime[] = {DigitCell::TimeTens, DigitCell::TimeUnits, DigitCell::TimeTenths,
                                 DigitCell::TimeHundredths};
  for (const Case& c : cases) {
    reset();
    fire_steps(c.steps);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(lit_pixels(fb_, cell_rect(kRounds[i])), cell_content(kRounds[i], c.rounds[i]))
          << "after " << c.steps << " steps, rounds digit " << i;
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(lit_pixels(fb_, cell_rect(kTime[i])), cell_content(kTime[i], c.time[i]))
          << "after " << c.steps << " steps, time digit " << i;
    }
    EXPECT_EQ(count_lit(fb_, {311, 209, 314, 212}), 16) << "the decimal point";
  }
}

// Each step lights one more Temp row until the bar reaches row 101; the range bar of the
// start stays as it was.
TEST_F(FiringLoop, HeatRisesOneRowAStepUpToItsLimit) {
  struct Case {
    std::uint32_t steps;
    int top;
  };
  const Case cases[] = {{1, 158}, {2, 157}, {57, 102}, {58, 101}, {59, 101}, {350, 101}};
  for (const Case& c : cases) {
    reset();
    fire_steps(c.steps);
    EXPECT_EQ(lit_pixels(fb_, kHeatColumn), bar_from(kHeatColumn, c.top)) << c.steps << " steps";
    EXPECT_EQ(lit_pixels(fb_, kRangeColumn), bar_from(kRangeColumn, 137)) << c.steps << " steps";
  }
}

TEST_F(FiringLoop, FullRunWithoutAStop) {
  const std::optional<FiringState> end = run({{kSpace, 0}}, 100000);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->rounds, 0);
  EXPECT_EQ(end->time_units, 0);
  EXPECT_EQ(end->heat_level, 100);
  EXPECT_EQ(elapsed_, 500u);  // one step per tick

  EXPECT_EQ(lit_pixels(fb_, kHeatColumn), bar_from(kHeatColumn, 101));
  EXPECT_EQ(lit_pixels(fb_, kRangeColumn), bar_from(kRangeColumn, 137));
  // Drawn at 50 rounds and flashed twelve times: back to normal.
  EXPECT_EQ(lit_pixels(fb_, kWarningArea), fresh_warning(false));
  EXPECT_EQ(read_critical_state_word(fb_), 0x0000);
}

// The step that reaches 50 rounds draws the warning after its poll; below fifty every fourth
// step flashes it.
TEST_F(FiringLoop, WarningFlashesEveryFourthStepBelowFifty) {
  enum class Warning { None, Normal, Inverted };
  struct Case {
    std::uint32_t steps;  // the last of them ends at its poll
    Warning shown;
  };
  const Case cases[] = {{450, Warning::None},     {451, Warning::Normal},   {454, Warning::Normal},
                        {455, Warning::Inverted}, {458, Warning::Inverted}, {459, Warning::Normal}};
  for (const Case& c : cases) {
    reset();
    fire_steps(c.steps);
    if (c.shown == Warning::None) {
      EXPECT_EQ(count_lit(fb_, kWarningArea), 0) << c.steps << " steps";
    } else {
      EXPECT_EQ(lit_pixels(fb_, kWarningArea), fresh_warning(c.shown == Warning::Inverted))
          << c.steps << " steps";
    }
  }
}

// Rows 158, 157 and 156 lit and heat_level 155: the first idle cycle clears the dark row
// 155, the next two rows 156 and 157, and then the bar stays at 158.
TEST_F(FiringLoop, ThreeStepsThenCooling) {
  struct Case {
    std::uint32_t idle_ticks;  // four per idle cycle
    int top;
  };
  const Case cases[] = {{4, 156}, {8, 157}, {12, 158}, {40, 158}};
  for (const Case& c : cases) {
    reset();
    ASSERT_FALSE(run({{kSpace, 0}, {kSpace, 3}}, c.idle_ticks));
    EXPECT_EQ(lit_pixels(fb_, kHeatColumn), bar_from(kHeatColumn, c.top)) << c.idle_ticks;
    EXPECT_EQ(count_lit(fb_, kRangeColumn), 0) << c.idle_ticks;
  }
}

// Each key is taken by one poll: an ignored key before the SPACE delays the stop a step.
TEST_F(FiringLoop, IgnoredKeyDelaysTheStopByOneStep) {
  ASSERT_FALSE(run({{kSpace, 0}, {'x', 3}, {kSpace, 0}}, 1));
  EXPECT_EQ(lit_pixels(fb_, kHeatColumn), bar_from(kHeatColumn, 155));
}

// Lets the test look at the screen whenever the loop waits for the clock.
class WatchedClock final : public PcServices {
 public:
  WatchedClock(HeadlessServices& inner, std::function<void()> on_wait)
      : inner_(inner), on_wait_(std::move(on_wait)) {}
  void set_video_mode(std::uint8_t mode) override { inner_.set_video_mode(mode); }
  std::uint8_t read_key_wait() override { return inner_.read_key_wait(); }
  std::uint8_t poll_key() override { return inner_.poll_key(); }
  std::uint16_t tick_count() override { return inner_.tick_count(); }
  void await_next_tick() override {
    on_wait_();
    inner_.await_next_tick();
  }
  void delay_pause() override { inner_.delay_pause(); }

 protected:
  void end_run(std::uint8_t code) override { throw RunEnded{true, code}; }

 private:
  HeadlessServices& inner_;
  std::function<void()> on_wait_;
};

// Stopped at 48 rounds with the bar at its limit: each idle cycle flashes the warning, then
// waits four ticks, then cools one row.
TEST_F(FiringLoop, IdleCycleFlashesThenCoolsBelowFiftyRounds) {
  KeyScript script{{{kSpace, 0}, {kSpace, 452}}, 16};
  testing::RedrawEveryPicture redraw(fb_);
  HeadlessServices headless(script, 0, RunObservers({&redraw}));
  struct Seen {
    std::uint64_t tick;
    std::uint16_t state_word;
    bool row101_lit, row102_lit;
  };
  std::vector<Seen> seen;
  WatchedClock pc(headless, [&] {
    const std::uint64_t tick = headless.elapsed_ticks();
    if (tick >= 452 && (tick - 452) % 4 == 0) {
      seen.push_back(
          {tick, read_critical_state_word(fb_), fb_.pixel(446, 101), fb_.pixel(446, 102)});
    }
  });
  EXPECT_THROW(run_firing_loop(pc, fb_), RunEnded);

  struct Expected {
    std::uint64_t tick;
    std::uint16_t state_word;
    bool row101_lit, row102_lit;
  };
  const Expected expected[] = {
      {452, 0xFFFF, true, true},    // first cycle: flashed; it then clears the dark row 100
      {456, 0x0000, true, true},    // flashed back; row 101 still waits
      {460, 0xFFFF, false, true},   // row 101 went at the end of the cycle before
      {464, 0x0000, false, false},  // and row 102
  };
  ASSERT_EQ(seen.size(), std::size(expected));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].tick, expected[i].tick);
    EXPECT_EQ(seen[i].state_word, expected[i].state_word) << "wait at tick " << seen[i].tick;
    EXPECT_EQ(seen[i].row101_lit, expected[i].row101_lit) << "wait at tick " << seen[i].tick;
    EXPECT_EQ(seen[i].row102_lit, expected[i].row102_lit) << "wait at tick " << seen[i].tick;
  }
  EXPECT_EQ(lit_pixels(fb_, kHeatColumn), bar_from(kHeatColumn, 104));
}

TEST_F(FiringLoop, StopOnTheLastStepErasesTheBarAndEnds) {
  const std::optional<FiringState> end = run({{kSpace, 0}, {kSpace, 500}}, 100000);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->rounds, 0);
  EXPECT_EQ(end->heat_level, 100);
  EXPECT_EQ(count_lit(fb_, kRangeColumn), 0);
}

// The erase reaches row 84, the highest top a range can have, so no lit row stays behind.
TEST_F(FiringLoop, RangeBarWithTopAt84ErasesCompletely) {
  const Framebuffer screen = fb_;
  FiringState s;
  s.range_top = 84;
  draw_range_bar(fb_, s);
  EXPECT_EQ(lit_pixels(fb_, kRangeColumn), bar_from(kRangeColumn, 84));
  erase_range_bar(fb_);
  EXPECT_EQ(changed_pixels(screen, fb_), std::vector<Pixel>{});

  Framebuffer all_on;
  testing::fill_all(all_on);
  const Framebuffer before = all_on;
  erase_range_bar(all_on);
  EXPECT_EQ(changed_pixels(before, all_on), testing::all_pixels({532, 84, 547, 227}));
}

// A stop on the step that reaches 50 rounds still puts the warning up, so the flashes that
// follow invert a real box.
TEST_F(FiringLoop, StopAtFiftyRoundsStillDrawsTheWarning) {
  ASSERT_FALSE(run({{kSpace, 0}, {kSpace, 450}}, 3));
  EXPECT_EQ(lit_pixels(fb_, kWarningArea), fresh_warning(false));
  EXPECT_EQ(count_lit(fb_, kRangeColumn), 0);

  // Restarted after two idle cycles: 49 to 45 rounds, one flash at 46.
  reset();
  ASSERT_FALSE(run({{kSpace, 0}, {kSpace, 450}, {kSpace, 8}}, 5));
  EXPECT_EQ(lit_pixels(fb_, kWarningArea), fresh_warning(true));
  EXPECT_EQ(count_lit(fb_, kWarningArea), 4863);
  EXPECT_EQ(lit_pixels(fb_, kRangeColumn), bar_from(kRangeColumn, 186));
}

}  // namespace
}  // namespace panel
