/*
 * Feeds a HeadlessServices scripted keys and a starting tick, then checks which key comes out at
 * which tick and when the run is over. In these cases the clock moves through await_next_tick,
 * wait_ticks and read_key_wait, while poll_key leaves it where it is. The end of a run arrives as
 * a thrown RunEnded, which expect_run_ended catches and hands back so that a test can look at its
 * fields.
 */
#include "platform/headless/headless_services.h"

#include <gtest/gtest.h>

#include "platform/run_ended.h"

namespace panel {
namespace {

// Runs f and reports how the run ended, or fails if it did not end.
template <typename F>
RunEnded expect_run_ended(F f) {
  try {
    f();
  } catch (const RunEnded& ended) {
    return ended;
  }
  // Reached when f returns normally. ADD_FAILURE marks the test failed without leaving the
  // function, so the caller still gets a default RunEnded to examine.
  ADD_FAILURE() << "the run went on";
  return {};
}

TEST(WaitTicks, CountsAcrossTheWrapOfTheSixteenBitClock) {
  struct Case {
    std::uint16_t start;
    std::uint16_t ticks;
    std::uint16_t ends_at;
  };
  // clang-format off
  const Case cases[] = {
    {65534, 4, 2},      // over the wrap to 0
    {65535, 1, 0},
    {0,     4, 4},
    {100,   0, 100},    // nothing to wait for
  };
  // clang-format on
  for (const Case& c : cases) {
    HeadlessServices pc({}, c.start);
    wait_ticks(pc, c.ticks);
    EXPECT_EQ(pc.tick_count(), c.ends_at) << "start " << c.start << ", wait " << c.ticks;
    // The elapsed count does not wrap with the clock: from 65534, four ticks pass through 65535, 0
    // and 1 to 2, and 4 have elapsed.
    EXPECT_EQ(pc.elapsed_ticks(), c.ticks) << "start " << c.start << ", wait " << c.ticks;
  }
}

TEST(HeadlessServices, PollWithNoKeyDueReturnsZeroAndLeavesTheClock) {
  HeadlessServices pc({{{'a', 5}}, 0}, 1000);
  EXPECT_EQ(pc.poll_key(), 0);
  EXPECT_EQ(pc.poll_key(), 0);
  EXPECT_EQ(pc.tick_count(), 1000);
  EXPECT_EQ(pc.keys_taken(), 0u);
}

TEST(HeadlessServices, PolledKeyIsTakenOnceWhenDue) {
  HeadlessServices pc({{{' ', 2}}, 10}, 0);
  pc.await_next_tick();
  EXPECT_EQ(pc.poll_key(), 0);
  pc.await_next_tick();
  EXPECT_EQ(pc.poll_key(), ' ');
  EXPECT_EQ(pc.poll_key(), 0);
  EXPECT_EQ(pc.keys_taken(), 1u);
}

TEST(HeadlessServices, ReadKeyWaitMovesTheClockToTheDueTickButNeverBack) {
  HeadlessServices pc({{{'a', 7}, {'b', 3}, {'c', 1}}, 0}, 100);
  EXPECT_EQ(pc.read_key_wait(), 'a');
  EXPECT_EQ(pc.tick_count(), 107);
  // This tick brings the clock to 108, so the read below has two ticks left to wait, not three.
  pc.await_next_tick();
  EXPECT_EQ(pc.read_key_wait(), 'b');  // due 3 ticks after a was taken
  EXPECT_EQ(pc.tick_count(), 110);
  for (int i = 0; i < 5; ++i) pc.await_next_tick();
  EXPECT_EQ(pc.read_key_wait(), 'c');  // overdue: taken at once
  EXPECT_EQ(pc.tick_count(), 115);
}

TEST(HeadlessServices, PollsEndTheRunWhenTheTrailingPauseIsOver) {
  HeadlessServices pc({{{' ', 4}}, 3}, 0);
  for (int i = 0; i < 4; ++i) pc.await_next_tick();
  ASSERT_EQ(pc.poll_key(), ' ');  // taken at tick 4
  // The trailing pause of 3 runs from the key taken at tick 4: polls at 4, 5 and 6 return 0, and
  // the one at 7 throws.
  for (int tick = 4; tick < 7; ++tick) {
    EXPECT_EQ(pc.poll_key(), 0) << "tick " << tick;
    pc.await_next_tick();
  }
  const RunEnded ended = expect_run_ended([&] { pc.poll_key(); });
  EXPECT_FALSE(ended.by_program);
  EXPECT_EQ(pc.elapsed_ticks(), 7u);
}

TEST(HeadlessServices, ReadBeyondTheScriptEndsTheRunAtOnce) {
  HeadlessServices with_trailing({{{'a', 0}}, 50}, 0);
  EXPECT_EQ(with_trailing.read_key_wait(), 'a');
  // A blocking read has no key to wait for, trailing pause or not.
  EXPECT_FALSE(expect_run_ended([&] { with_trailing.read_key_wait(); }).by_program);
  EXPECT_EQ(with_trailing.elapsed_ticks(), 0u);
}

TEST(HeadlessServices, EmptyScriptStopsAtTheFirstRead) {
  HeadlessServices reading({}, 0);
  EXPECT_FALSE(expect_run_ended([&] { reading.read_key_wait(); }).by_program);

  HeadlessServices polling({}, 0);
  EXPECT_FALSE(expect_run_ended([&] { polling.poll_key(); }).by_program);
}

TEST(HeadlessServices, ExitProgramEndsTheRunWithItsCode) {
  HeadlessServices pc({}, 0);
  const RunEnded ended = expect_run_ended([&] { pc.exit_program(7); });
  EXPECT_TRUE(ended.by_program);
  EXPECT_EQ(ended.exit_code, 7);
}

}  // namespace
}  // namespace panel
