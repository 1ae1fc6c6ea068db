// The real-clock services on a stand-in host whose clock moves only when the run sleeps: ticks,
// sleeping instead of spinning, the type-ahead, presenting, and a key script on real ticks.
#include "platform/realtime/realtime_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/realtime/cue_source.h"
#include "platform/run_ended.h"
#include "platform/run_observer.h"
#include "tests/support/virtual_host.h"

namespace panel {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr microseconds kTick{54925};  // one BIOS tick, 65536 / 1193182 s, to the microsecond

TEST(TickClock, TicksAtTheRateOfThePcTimer) {
  const HostClock::time_point origin{};
  const TickClock clock(origin, 65535);
  struct Case {
    microseconds at;
    std::uint64_t ticks;
  };
  // clang-format off
  const Case cases[] = {
    {microseconds{0},           0},
    {microseconds{54925},       0},    // 54925.4 µs make the first tick
    {microseconds{54926},       1},
    {microseconds{1'000'000},   18},   // 18.2065 a second
    {microseconds{27'462'701},  500},  // 500 ticks: 27.4627007 s
    {microseconds{27'462'700},  499},
    {microseconds{3'600'000'000}, 65543},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(clock.ticks_at(origin + c.at), c.ticks) << c.at.count() << " us";
  }
  EXPECT_EQ(clock.ticks_at(origin - milliseconds{5}), 0u);
  EXPECT_EQ(clock.count_at(origin), 65535);
  EXPECT_EQ(clock.count_at(origin + microseconds{54926}), 0);  // the low 16 bits wrap
}

TEST(TickClock, TimeOfATickIsTheFirstInstantThatReadsIt) {
  const HostClock::time_point origin{};
  const TickClock clock(origin, 0);
  for (const std::uint64_t n :
       {1ull, 2ull, 17ull, 500ull, 596591ull, 596592ull, 123456789ull, 40'000'000'000ull}) {
    const HostClock::time_point t = clock.time_of(n);
    EXPECT_EQ(clock.ticks_at(t), n) << n;
    EXPECT_EQ(clock.ticks_at(t - microseconds{1}), n - 1) << n;
  }
}

TEST(TypeAhead, KeepsFifteenKeysInOrderAndLosesTheSixteenth) {
  TypeAhead keys;
  for (std::uint8_t code = 1; code <= 15; ++code) EXPECT_TRUE(keys.push(code));
  EXPECT_FALSE(keys.push(16));
  std::vector<int> taken;
  while (!keys.empty()) taken.push_back(keys.take());
  EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // Taking makes room again, and the order holds across the ring's end.
  for (std::uint8_t code = 20; code < 30; ++code) keys.push(code);
  EXPECT_EQ(keys.take(), 20);
  EXPECT_TRUE(keys.push(30));
  EXPECT_EQ(keys.size(), 10u);
}

using FakeHost = testing::VirtualHost;

TEST(RealtimeServices, WaitTicksSleepsThroughTheTicksInsteadOfSpinning) {
  FakeHost host;
  RealtimeServices pc(host, {}, 65534);
  host.advance(microseconds{20000});  // part way into a tick
  wait_ticks(pc, 4);
  EXPECT_EQ(pc.tick_count(), 2);  // across the wrap
  // More than three tick periods and at most four, in one sleep a tick.
  const microseconds waited = host.since_start() - microseconds{20000};
  EXPECT_GT(waited, 3 * kTick);
  EXPECT_LE(waited, 4 * kTick);
  EXPECT_EQ(host.sleeps, 4);
}

TEST(RealtimeServices, TypedKeysAreReadInOrderAndPolledOnce) {
  FakeHost host({{milliseconds{100}, 'b'}, {milliseconds{100}, 13}, {milliseconds{300}, 32}});
  RealtimeServices pc(host, {}, 0);
  EXPECT_EQ(pc.poll_key(), 0);  // nothing typed yet, and no time passes for asking
  EXPECT_EQ(host.since_start(), microseconds{0});
  EXPECT_EQ(pc.read_key_wait(), 'b');
  EXPECT_EQ(host.since_start(), milliseconds{100});
  EXPECT_EQ(pc.poll_key(), 13);
  EXPECT_EQ(pc.poll_key(), 0);
  EXPECT_EQ(pc.read_key_wait(), 32);
  EXPECT_EQ(host.since_start(), milliseconds{300});
}

TEST(RealtimeServices, PresentsBeforeBlockingAndAtMostOncePerRefresh) {
  FakeHost host({{milliseconds{50}, 'a'}, {milliseconds{60}, 'b'}});
  RealtimeServices pc(host, {}, 0);
  pc.read_key_wait();  // nothing drawn: nothing to present
  EXPECT_TRUE(host.presents.empty());

  host.draw();
  pc.read_key_wait();  // drawn, then blocks: shown at once
  ASSERT_EQ(host.presents.size(), 1u);
  EXPECT_EQ(host.presents[0], milliseconds{50});

  host.draw();
  pc.await_next_tick();  // 50 ms in: the refresh after the last present comes first
  ASSERT_EQ(host.presents.size(), 2u);
  EXPECT_EQ(host.presents[1], milliseconds{66});
  EXPECT_EQ(host.since_start(), microseconds{109851});  // tick 2 begins at 109.8508 ms
}

TEST(RealtimeServices, PlaysAScriptOnRealTicksAndThenTakesTheKeyboard) {
  KeyScript script;
  script.keys = {{'c', 0}, {13, 18}, {32, 2}};
  script.trailing_pause = 10;
  // Typed while the script plays: dropped. Typed after it and its trailing pause: taken.
  FakeHost host({{milliseconds{500}, 'x'}, {milliseconds{5000}, 'y'}});
  RealtimeServices pc(host, std::move(script), 0);
  EXPECT_EQ(pc.read_key_wait(), 'c');
  EXPECT_EQ(pc.poll_key(), 0);
  EXPECT_EQ(pc.read_key_wait(), 13);
  EXPECT_EQ(
      TickClock(HostClock::time_point{}, 0).ticks_at(HostClock::time_point{} + host.since_start()),
      18u);
  host.advance(10 * kTick);  // late: the clock catches up without sleeping
  EXPECT_EQ(pc.poll_key(), 0);
  const int sleeps = host.sleeps;
  pc.await_next_tick();
  pc.await_next_tick();
  EXPECT_EQ(host.sleeps, sleeps);
  EXPECT_EQ(pc.tick_count(), 20);
  EXPECT_EQ(pc.poll_key(), 32);
  EXPECT_EQ(pc.read_key_wait(), 'y');
  EXPECT_EQ(host.since_start(), milliseconds{5000});
}

// What the services tell an observer, as "code@tick" and "end@tick".
class Told final : public RunObserver {
 public:
  void key_taken(std::uint8_t code, std::uint64_t tick) override {
    said.push_back(std::to_string(code) + "@" + std::to_string(tick));
  }
  void run_ended(std::uint64_t tick) override { said.push_back("end@" + std::to_string(tick)); }
  std::vector<std::string> said;
};

TEST(RealtimeServices, AKeyIsTakenOnlyByTheFirstLookAfterTheClockMoved) {
  FakeHost host({{milliseconds{10}, 'x'}});
  Told told;
  RealtimeServices pc(host, {}, 0, RunObservers({&told}));
  EXPECT_EQ(pc.poll_key(), 0);  // nothing typed yet
  host.advance(milliseconds{20});
  EXPECT_EQ(pc.poll_key(), 0);  // typed, but the clock has not moved since the last look
  pc.await_next_tick();
  EXPECT_EQ(pc.poll_key(), 'x');
  EXPECT_EQ(told.said, std::vector<std::string>{"120@1"});
}

TEST(RealtimeServices, AnEndWhileWaitingForTheClockIsActedOnAtTheNextLook) {
  FakeHost host;
  host.closes_at = milliseconds{100};
  Told told;
  RealtimeServices pc(host, {}, 0, RunObservers({&told}));
  wait_ticks(pc, 4);  // closed on the way to tick 2: the rest of the wait passes at once
  EXPECT_EQ(pc.tick_count(), 4);
  EXPECT_EQ(host.sleeps, 2);
  EXPECT_LT(host.since_start(), 3 * kTick);
  try {
    pc.poll_key();
    ADD_FAILURE() << "the run went on";
  } catch (const RunEnded& ended) {
    EXPECT_FALSE(ended.by_program);
  }
  EXPECT_EQ(told.said, std::vector<std::string>{"end@4"});
}

TEST(RealtimeServices, TheProgramsExitUnwindsWithItsCode) {
  FakeHost host;
  RealtimeServices pc(host, {}, 0);
  try {
    pc.exit_program(0);
  } catch (const RunEnded& ended) {
    EXPECT_TRUE(ended.by_program);
    EXPECT_EQ(ended.exit_code, 0);
    return;
  }
  ADD_FAILURE() << "exit_program came back";
}

TEST(RealtimeServices, TheEndOfRunPauseIsAFixedTime) {
  FakeHost host;
  RealtimeServices pc(host, {}, 0);
  pc.delay_pause();
  EXPECT_EQ(host.since_start(), std::chrono::milliseconds(50));
}

// What the stand-in tells of the stage from the keys taken and the polls alone.
TEST(StageGuess, FollowsTheRunFromTheKeysAndThePolls) {
  using S = ProgramStage;
  struct Step {
    char what;  // r: a read, p: a poll, w: a pause, k: the read took the key code
    std::uint8_t code;
    ProgramStage then;
  };
  // clang-format off
  const Step steps[] = {
    {'r', 0,   S::NamingUnit},
    {'k', 13,  S::NamingUnit},  // ENTER names no unit
    {'k', 'A', S::NamingUnit},  // nor does a capital
    {'k', 'e', S::NamingUnit},
    {'w', 0,   S::NamingUnit},  // a pause before any firing tells nothing
    {'k', 'd', S::Walking},
    {'r', 0,   S::Walking},
    {'k', 'a', S::Walking},     // a letter in the walk is just ignored
    {'p', 0,   S::Firing},
    {'p', 0,   S::Firing},
    {'w', 0,   S::Cooling},    // the cool-down after the last round
    {'w', 0,   S::Cooling},
    {'r', 0,   S::Ending},     // the first read after it
    {'k', 'x', S::Ending},
    {'w', 0,   S::Ending},     // no pause after it cools it again
    {'r', 0,   S::Ending},
  };
  // clang-format on
  StageGuess guess;
  EXPECT_EQ(guess.stage(), S::NamingUnit);
  int n = 0;
  for (const Step& step : steps) {
    if (step.what == 'r') guess.reading();
    if (step.what == 'p') guess.polling();
    if (step.what == 'w') guess.pausing();
    if (step.what == 'k') guess.took(step.code);
    EXPECT_EQ(guess.stage(), step.then) << "step " << n++;
  }
}

class StageHost final : public FakeHost {
 public:
  using FakeHost::FakeHost;
  void stage_changed(ProgramStage stage) override { told.push_back(stage); }
  std::vector<ProgramStage> told;
};

TEST(RealtimeServices, TellsTheHostEachNewStageOnce) {
  using S = ProgramStage;
  StageHost host({{milliseconds{10}, 'x'},
                  {milliseconds{20}, 'b'},
                  {milliseconds{30}, 13},
                  {milliseconds{40}, 32},
                  {milliseconds{50}, 'y'}});
  RealtimeServices pc(host, {}, 0);
  EXPECT_EQ(host.told, (std::vector<S>{S::NamingUnit}));
  EXPECT_EQ(pc.read_key_wait(), 'x');
  EXPECT_EQ(pc.read_key_wait(), 'b');
  EXPECT_EQ(host.told, (std::vector<S>{S::NamingUnit, S::Walking}));
  EXPECT_EQ(pc.read_key_wait(), 13);
  host.advance(milliseconds{10});
  EXPECT_EQ(pc.poll_key(), 32);
  EXPECT_EQ(pc.poll_key(), 0);
  pc.delay_pause();  // the cool-down: keys typed now wait for it
  pc.delay_pause();
  EXPECT_EQ(host.told.back(), S::Cooling);
  EXPECT_EQ(pc.read_key_wait(), 'y');  // the first read ends it
  EXPECT_EQ(host.told,
            (std::vector<S>{S::NamingUnit, S::Walking, S::Firing, S::Cooling, S::Ending}));
}

// The pause between two runs: the picture goes up, the clock moves on, typed keys are lost.
TEST(RealtimeServices, ARestKeepsThePictureAndDropsTheKeys) {
  FakeHost host({{milliseconds{500}, 'a'}, {milliseconds{4000}, 'b'}});
  RealtimeServices pc(host, {}, 0);
  host.draw();
  pc.rest(std::chrono::seconds{3});
  EXPECT_EQ(host.since_start(), std::chrono::seconds{3});
  EXPECT_EQ(host.presents, (std::vector<microseconds>{microseconds{0}}));
  EXPECT_EQ(pc.read_key_wait(), 'b');
}

}  // namespace
}  // namespace panel

namespace panel {
namespace {

// Cues handed over as a desk's thread would, woken through the host's waker.
class QueuedCues final : public CueSource {
 public:
  void wake_with(std::function<void()> wake) override { woken_by = std::move(wake); }
  void take(std::vector<Cue>& into) override {
    for (Cue& cue : waiting) into.push_back(std::move(cue));
    waiting.clear();
  }
  std::vector<Cue> waiting;
  std::function<void()> woken_by;
};

Cue key_cue(std::uint8_t code) {
  Cue cue;
  cue.code = code;
  return cue;
}

// The start script is played on the virtual clock: no sleep, nothing told, the ticks a headless
// run would count; the real clock and the keys go on from there.
TEST(RealtimeServices, AStartScriptIsReachedAtOnceAndTheRunGoesOnFromThere) {
  KeyScript start;
  start.keys = {{'a', 0}, {13, 400}};
  start.trailing_pause = 100;
  KeyScript keys;
  keys.keys = {{'x', 18}};
  Told told;
  FakeHost host;
  RealtimeServices pc(host, std::move(keys), 7, RunObservers({&told}), {std::move(start)});
  EXPECT_EQ(pc.read_key_wait(), 'a');
  EXPECT_EQ(pc.read_key_wait(), 13);
  EXPECT_EQ(pc.tick_count(), 407);
  while (pc.poll_key() == 0) pc.await_next_tick();  // the trailing pause, then the script's key
  EXPECT_GT(host.sleeps, 0);
  EXPECT_EQ(pc.tick_count(), 7 + 400 + 100 + 18);
  // Only the real clock's part was slept through (to the microsecond the clock was set
  // on), and only its key told.
  const auto eighteen_ticks = std::chrono::duration_cast<microseconds>(
      TickClock(HostClock::time_point{}, 0).time_of(18) - HostClock::time_point{});
  EXPECT_NEAR(static_cast<double>(host.since_start().count()),
              static_cast<double>(eighteen_ticks.count()), 1.0);
  EXPECT_EQ(told.said, std::vector<std::string>{"120@518"});
}

TEST(RealtimeServices, CuesPressKeysPlayScriptsAndStartTheRunAgain) {
  QueuedCues cues;
  FakeHost host({{milliseconds{900}, 0}});  // something to wake the first wait
  RealtimeServices pc(host, {}, 0, {}, {{}, &cues});
  // The type-ahead holds fifteen; the PC drops the rest.
  for (int i = 0; i < 20; ++i) cues.waiting.push_back(key_cue(static_cast<std::uint8_t>('a' + i)));
  std::string taken;
  for (int i = 0; i < 15; ++i) taken += static_cast<char>(pc.read_key_wait());
  EXPECT_EQ(taken, "abcdefghijklmno");
  Cue keys;
  keys.kind = Cue::Kind::Keys;
  keys.script.keys = {{'s', 5}};
  cues.waiting.push_back(std::move(keys));
  const std::uint16_t before = pc.tick_count();
  EXPECT_EQ(pc.read_key_wait(), 's');
  EXPECT_EQ(pc.tick_count(), before + 5);
  Cue again;
  again.kind = Cue::Kind::StartAt;
  again.script.keys = {{'b', 0}};
  cues.waiting.push_back(std::move(again));
  try {
    pc.await_next_tick();
    pc.poll_key();
    ADD_FAILURE() << "the cue did not start the run again";
  } catch (const CueStartAt& cue) {
    ASSERT_EQ(cue.script.keys.size(), 1U);
    EXPECT_EQ(cue.script.keys[0].code, 'b');
  }
}

}  // namespace
}  // namespace panel
