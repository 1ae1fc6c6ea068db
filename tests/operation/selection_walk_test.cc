#include "operation/selection_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "display/line.h"
#include "operation/selection_sequence.h"
#include "platform/headless/headless_services.h"
#include "platform/run_ended.h"
#include "tests/support/expected_geometry.h"
#include "tests/support/picture.h"
#include "tests/support/redraw_check.h"
#include "tests/support/screen_builds.h"

namespace panel {
namespace {

using testing::changed_pixels;
using testing::Pixel;

constexpr std::uint8_t E = 13;  // ENTER
constexpr std::uint8_t S = 32;  // SPACE

Band band_of(testing::BandRows b) {
  return {static_cast<std::int16_t>(b.x1), static_cast<std::int16_t>(b.top),
          static_cast<std::int16_t>(b.x2), static_cast<std::int16_t>(b.rows)};
}
Band heading(int group) {
  return band_of(testing::heading_band(group));
}
// Options counted from 1, as on the screen.
Band option(int group, int k) {
  return band_of(testing::option_band(group, k));
}
const Band kSafe = option(2, 1);
const Band kArmed = option(2, 2);

std::string describe(WalkState s) {
  return "phase " + std::to_string(static_cast<int>(s.phase)) + " group " +
         std::to_string(s.group) + " option " + std::to_string(s.option);
}

// The option index only means something while an option is shown.
bool same_position(WalkState a, WalkState b) {
  return a.phase == b.phase && a.group == b.group &&
         (a.phase != WalkPhase::OptionWait || a.option == b.option);
}

std::vector<Band> inversions(const WalkStep& step) {
  return {step.inversions.begin(), step.inversions.begin() + step.inversion_count};
}

WalkState at(WalkPhase phase, int group, int option = 0) {
  return {phase, static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(option)};
}

// A band left is restored before the next one is inverted.
TEST(WalkTransition, TakesEachStatesKeys) {
  using enum WalkPhase;
  struct Case {
    WalkState from;
    std::uint8_t key;
    WalkState to;
    std::vector<Band> inverted;
  };
  const Case cases[] = {
      {at(HeadingWait, 1), S, at(HeadingWait, 1), {}},
      {at(HeadingWait, 1), E, at(OptionWait, 1, 0), {option(1, 1)}},
      {at(OptionWait, 1, 0), S, at(OptionWait, 1, 1), {option(1, 1), option(1, 2)}},
      {at(OptionWait, 1, 2), S, at(OptionWait, 1, 0), {option(1, 3), option(1, 1)}},
      {at(OptionWait, 1, 1), E, at(HeadingWait, 2), {heading(1), heading(2)}},
      {at(HeadingWait, 2), S, at(HeadingWait, 2), {}},
      {at(HeadingWait, 2), E, at(SafeFixed, 2), {kSafe}},
      {at(SafeFixed, 2), S, at(SafeFixed, 2), {}},
      {at(SafeFixed, 2), E, at(HeadingWait, 3), {heading(2), heading(3)}},
      {at(OptionWait, 3, 3), S, at(OptionWait, 3, 0), {option(3, 4), option(3, 1)}},
      {at(OptionWait, 6, 1), E, at(HeadingWait, 7), {heading(6), heading(7)}},
      {at(OptionWait, 7, 2), E, at(ArmHeadingWait, 2), {heading(7), heading(2)}},
      {at(ArmHeadingWait, 2), S, at(ArmHeadingWait, 2), {}},
      {at(ArmHeadingWait, 2), E, at(ArmedWait, 2), {kSafe, kArmed}},
      {at(ArmedWait, 2), S, at(SafeWait, 2), {kArmed, kSafe}},
      {at(SafeWait, 2), E, at(SafeWait, 2), {}},
      {at(SafeWait, 2), S, at(ArmedWait, 2), {kSafe, kArmed}},
      {at(ArmedWait, 2), E, at(Done, 2), {}},  // the heading of WEAPON STATUS stays inverted
  };
  for (const Case& c : cases) {
    const WalkStep step = walk_transition(c.from, c.key);
    EXPECT_TRUE(same_position(step.next, c.to))
        << describe(c.from) << " key " << int{c.key} << " went to " << describe(step.next);
    EXPECT_EQ(inversions(step), c.inverted) << describe(c.from) << " key " << int{c.key};
  }
  EXPECT_EQ(walk_start_band(), heading(1));
}

// Every position the walk can reach: seven headings, seventeen options, the four states of
// WEAPON STATUS and the end. No code but ENTER and SPACE moves it or inverts anything.
TEST(WalkTransition, EveryOtherCodeIsIgnoredEverywhere) {
  std::vector<WalkState> reached;
  std::deque<WalkState> queue{kWalkStart};
  auto key_of = [](WalkState s) { return std::tuple{s.phase, s.group, s.option}; };
  std::set<std::tuple<WalkPhase, std::uint8_t, std::uint8_t>> seen{key_of(kWalkStart)};
  while (!queue.empty()) {
    const WalkState s = queue.front();
    queue.pop_front();
    reached.push_back(s);
    if (s.phase == WalkPhase::Done) continue;
    for (const std::uint8_t key : {E, S}) {
      const WalkState next = walk_transition(s, key).next;
      if (seen.insert(key_of(next)).second) queue.push_back(next);
    }
  }
  EXPECT_EQ(reached.size(), 7u + 17u + 4u + 1u);

  for (const WalkState s : reached) {
    if (s.phase == WalkPhase::Done) continue;
    for (int code = 0; code <= 255; ++code) {
      if (code == E || code == S) continue;
      const WalkStep step = walk_transition(s, static_cast<std::uint8_t>(code));
      EXPECT_EQ(step.next, s) << describe(s) << " code " << code;
      EXPECT_EQ(step.inversion_count, 0) << describe(s) << " code " << code;
    }
  }
}

TEST(WalkTransition, SixteenEntersAreTheShortestWalk) {
  WalkState s = kWalkStart;
  for (int i = 1; i <= 16; ++i) {
    ASSERT_NE(s.phase, WalkPhase::Done) << "after " << i - 1 << " ENTERs";
    s = walk_transition(s, E).next;
  }
  EXPECT_EQ(s.phase, WalkPhase::Done);
}

KeyScript script_of(const std::vector<std::uint8_t>& codes) {
  KeyScript script;
  for (const std::uint8_t code : codes) script.keys.push_back({code, 0});
  return script;
}

// The set-up screen with the given bands inverted.
Framebuffer setup_with(const std::vector<Band>& bands) {
  Framebuffer fb;
  testing::build_setup_screen(fb);
  for (const Band& b : bands) invert_band(fb, b.x1, b.top, b.x2, b.rows);
  return fb;
}

// Runs the walk on a fresh set-up screen; true if it ended by itself before the keys ran out.
bool walk(Framebuffer& fb, const std::vector<std::uint8_t>& codes) {
  testing::build_setup_screen(fb);
  testing::RedrawEveryPicture redraw(fb);
  HeadlessServices pc(script_of(codes), 0, RunObservers({&redraw}));
  bool ended = true;
  try {
    run_selection_sequence(pc, fb);
    EXPECT_EQ(pc.keys_taken(), codes.size());
  } catch (const RunEnded&) {
    ended = false;
  }
  EXPECT_EQ(redraw.failures, 0) << redraw.first_failure;
  EXPECT_TRUE(testing::redraws_the_same(fb)) << "where the walk left it";
  return ended;
}

// What sixteen ENTERs leave: every group's first option but ARMED, and the heading of
// WEAPON STATUS; SAFE is not inverted.
const std::vector<Band> kShortestWalkBands = {heading(2),   kArmed,       option(1, 1),
                                              option(3, 1), option(4, 1), option(5, 1),
                                              option(6, 1), option(7, 1)};

TEST(SelectionSequence, ShortestWalkLeavesTheFirstChoicesAndArmed) {
  Framebuffer fb;
  ASSERT_TRUE(walk(fb, std::vector<std::uint8_t>(16, E)));
  const Framebuffer expected = setup_with(kShortestWalkBands);
  EXPECT_EQ(changed_pixels(expected, fb), std::vector<Pixel>{});
}

TEST(SelectionSequence, IgnoredKeysBetweenEveryStepChangeNothing) {
  std::vector<std::uint8_t> codes;
  const std::uint8_t junk[] = {'x', 27, '5', 0, 255, 'A'};
  for (int i = 0; i < 16; ++i) {
    codes.push_back(junk[i % 6]);
    codes.push_back(E);
  }
  Framebuffer fb;
  ASSERT_TRUE(walk(fb, codes));
  const Framebuffer expected = setup_with(kShortestWalkBands);
  EXPECT_EQ(changed_pixels(expected, fb), std::vector<Pixel>{});
}

// The fourteen ENTERs that pass groups 1 to 7 with their first options, then more.
std::vector<std::uint8_t> arming_then(const std::vector<std::uint8_t>& more) {
  std::vector<std::uint8_t> codes(14, E);
  for (const std::uint8_t code : more) codes.push_back(code);
  return codes;
}

// Walks cut short when the keys run out, and what the screen shows at that point.
TEST(SelectionSequence, PartialWalksShowExactlyTheirBands) {
  const std::vector<Band> first_choices = {option(1, 1), option(3, 1), option(4, 1),
                                           option(5, 1), option(6, 1), option(7, 1)};
  auto with_choices = [&](std::vector<Band> more) {
    more.insert(more.end(), first_choices.begin(), first_choices.end());
    return more;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> codes;
    std::vector<Band> inverted;
  };
  const Case cases[] = {
      {"nothing pressed", {}, {heading(1)}},
      {"five SPACEs go round to SEMI-AUTO", {E, S, S, S, S, S}, {heading(1), option(1, 3)}},
      {"three SPACEs wrap to AUTO-REMOTE", {E, S, S, S, E}, {option(1, 1), heading(2)}},
      {"SPACE cannot leave SAFE", {E, E, S, E, S, E}, {option(1, 1), kSafe, heading(3)}},
      {"INTERROGATE", {E, E, E, E, E, S, S, S, E}, {option(1, 1), kSafe, option(3, 4), heading(4)}},
      {"WEAPON STATUS again", arming_then({}), with_choices({heading(2), kSafe})},
      {"ARMED shown", arming_then({E}), with_choices({heading(2), kArmed})},
      {"SAFE shown again", arming_then({E, S}), with_choices({heading(2), kSafe})},
      {"ENTER on SAFE does nothing", arming_then({E, S, E, E}), with_choices({heading(2), kSafe})},
      {"SPACE back to ARMED", arming_then({E, S, E, S}), with_choices({heading(2), kArmed})},
      {"TARGET SELECT reached",
       std::vector<std::uint8_t>(13, E),
       {option(1, 1), kSafe, option(3, 1), option(4, 1), option(5, 1), option(6, 1), heading(7),
        option(7, 1)}},
      {"other choices in every group",
       {E, S, E, E, E, E, S, S, E, E, S, E, E, S, S, E, E, S, E, E, S, S, E},
       {option(1, 2), heading(2), kSafe, option(3, 3), option(4, 2), option(5, 3), option(6, 2),
        option(7, 3)}},
  };
  for (const Case& c : cases) {
    Framebuffer fb;
    EXPECT_FALSE(walk(fb, c.codes)) << c.what << ": the walk ended early";
    EXPECT_EQ(changed_pixels(setup_with(c.inverted), fb), std::vector<Pixel>{}) << c.what;

    // Keys no state takes, before every key and after the last, change nothing.
    std::vector<std::uint8_t> with_ignored;
    const std::uint8_t ignored[] = {'x', '1', 27, 9, 0, 255, 'A', 'a', 10};
    for (std::size_t i = 0; i <= c.codes.size(); ++i) {
      with_ignored.push_back(ignored[i % std::size(ignored)]);
      if (i < c.codes.size()) with_ignored.push_back(c.codes[i]);
    }
    Framebuffer fb_ignored;
    EXPECT_FALSE(walk(fb_ignored, with_ignored))
        << c.what << " with ignored keys: the walk ended early";
    EXPECT_EQ(changed_pixels(setup_with(c.inverted), fb_ignored), std::vector<Pixel>{})
        << c.what << " with ignored keys";
  }
}

TEST(SelectionSequence, ArmingEndsOnlyOnArmed) {
  const std::vector<std::uint8_t> endings[] = {
      {E, S, S, E},     // ARMED, SAFE, ARMED, end
      {E, S, E, S, E},  // ARMED, SAFE, ignored, ARMED, end
  };
  const Framebuffer expected = setup_with(kShortestWalkBands);
  for (const std::vector<std::uint8_t>& ending : endings) {
    Framebuffer fb;
    ASSERT_TRUE(walk(fb, arming_then(ending))) << ending.size() << " keys of arming";
    EXPECT_EQ(changed_pixels(expected, fb), std::vector<Pixel>{}) << ending.size() << " keys";
  }
}

}  // namespace
}  // namespace panel
