// What changed on the screen, in the words of --events and of the lines: each change of a
// reading told once, in the order the screen says it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/readout/reading_events.h"
#include "platform/readout/reading_sentences.h"
#include "tests/support/screen_words.h"

namespace panel {
namespace {

using testing::panel_words;

// Groups keep their default state: no option shown and no heading inverted. Tests set what they
// need on top of this.
ScreenReading setup(char unit) {
  ScreenReading r;
  r.screen = ScreenShown::Setup;
  r.unit = unit;
  return r;
}

// rounds must supply 3 characters and time 4, because copy_n takes exactly that many whatever the
// length of the literal. Shorter values are padded in front, as in "051" or " 340".
ScreenReading status(const char* rounds, const char* time, int range, WarningShown warning) {
  ScreenReading r;
  r.screen = ScreenShown::Status;
  r.unit = 'B';
  std::copy_n(rounds, 3, r.rounds_cells.begin());
  std::copy_n(time, 4, r.time_cells.begin());
  // The same 69 rows in each status reading, so that two of them compared differ in temperature
  // only where with_temp changes it. It lies in the second quarter, which the summaries call "over
  // a quarter".
  r.temp_rows = 69;
  // The R(M) bar also tells whether the weapon fires: 0 rows is idle, while 40 or 91 reads as
  // firing as long as the counters have not run out.
  r.range_rows = range;
  r.warning = warning;
  return r;
}

// Puts the kind into the text, so one string comparison checks both: "~ " for progress, "> " for a
// start. Other kinds get no mark and cannot be told apart here.
std::vector<std::string> texts(const std::vector<Sentence>& sentences) {
  std::vector<std::string> out;
  for (const Sentence& s : sentences) {
    out.push_back((s.kind == SentenceKind::Progress ? "~ "
                   : s.kind == SentenceKind::Start  ? "> "
                                                    : "") +
                  s.text);
  }
  return out;
}

// Each pair of readings goes through both outputs, which need not say equally much. A flash of the
// warning is an event but no sentence, and the start of a burst gives one firing event but two
// sentences.
TEST(ReadingWords, EachChangeAsASentenceAndAsAnEvent) {
  // armed and safe_again share the inverted heading and differ in the option alone. The change is
  // therefore two band events, SAFE restored and then ARMED inverted, but a single sentence naming
  // the new choice.
  ScreenReading armed = setup('B');
  armed.groups[1].heading = BandShown::Inverted;
  armed.groups[1].option = 1;
  ScreenReading safe_again = armed;
  safe_again.groups[1].option = 0;
  // Here the option stays and the inverted heading moves from group 0 to group 1. Leaving a group
  // is what makes its shown option count as taken, hence "set to SEMI-AUTO" for option 2.
  ScreenReading mode_chosen = setup('B');
  mode_chosen.groups[0].heading = BandShown::Inverted;
  mode_chosen.groups[0].option = 2;
  ScreenReading weapon_next = mode_chosen;
  weapon_next.groups[0].heading = BandShown::Plain;
  weapon_next.groups[1].heading = BandShown::Inverted;
  // Expected lists are compared whole and in order. Two rows are easy to misread. When the warning
  // goes up, the Temp level is said with it although both readings hold 69 rows. At the last
  // round, firing ends with the bar still at 91, because rounds and time are both zero; with
  // rounds 000 but time 6.66 it goes on.
  struct Case {
    const char* what;
    ScreenReading before, after;
    std::vector<std::string> sentences;
    std::vector<std::string> events;
  };
  // clang-format off
  const Case cases[] = {
      {"the unit named", setup(kNoUnit), setup('B'),
       {"Unit B named."},
       {R"({"tick": 7, "event": "unit", "unit": "B"})"}},
      {"ARMED instead of SAFE", safe_again, armed,
       {"Weapon status: ARMED."},
       {R"({"tick": 7, "event": "band", "group": 2, "option": 1, "heading": "WEAPON STATUS", "choice": "SAFE", "inverted": false})",
        R"({"tick": 7, "event": "band", "group": 2, "option": 2, "heading": "WEAPON STATUS", "choice": "ARMED", "inverted": true})"}},
      {"a mode taken, the walk on to the weapon", mode_chosen, weapon_next,
       {"System mode set to SEMI-AUTO.", "Weapon status, options SAFE or ARMED."},
       {R"({"tick": 7, "event": "band", "group": 1, "heading": "SYSTEM MODE", "inverted": false})",
        R"({"tick": 7, "event": "band", "group": 2, "heading": "WEAPON STATUS", "inverted": true})"}},
      {"a burst starts: the R(M) bar is drawn", status("500", "3333", 0, WarningShown::None),
       status("500", "3333", 91, WarningShown::None),
       {"> Firing: 500 rounds, 33.33 seconds.", "R(M) over half."},
       {R"({"tick": 7, "event": "firing", "firing": true})"}},
      {"a step of the burst", status("500", "3333", 91, WarningShown::None),
       status("499", "3326", 91, WarningShown::None),
       {"~ Firing: 499 rounds, 33.26 seconds."},
       {R"({"tick": 7, "event": "counters", "rounds": 499, "time": "33.26"})"}},
      // The counters disagree for that tick: no sample of them is said.
      {"the hundreds run out: 000 for a tick, firing on", status("100", " 666", 91, WarningShown::None),
       status("000", " 666", 91, WarningShown::None),
       {},
       {R"({"tick": 7, "event": "counters", "rounds": 0, "time": "6.66"})"}},
      {"the warning goes up", status("051", " 340", 91, WarningShown::None),
       status("050", " 333", 91, WarningShown::Shown),
       {"~ Firing: 50 rounds, 3.33 seconds.", "Temp over a quarter.", "CRITICAL."},
       {R"({"tick": 7, "event": "counters", "rounds": 50, "time": "3.33"})",
        R"({"tick": 7, "event": "warning", "warning": "shown"})"}},
      {"a flash", status("046", " 306", 91, WarningShown::Shown),
       status("046", " 306", 91, WarningShown::Inverted),
       {},
       {R"({"tick": 7, "event": "warning", "warning": "inverted"})"}},
      {"stopped: the bar erased", status("412", "2746", 91, WarningShown::None),
       status("412", "2746", 0, WarningShown::None),
       {"Stopped: 412 rounds, 27.46 seconds."},
       {R"({"tick": 7, "event": "firing", "firing": false})"}},
      {"the last round, the bar left standing", status("001", " 006", 91, WarningShown::Inverted),
       status("000", " 000", 91, WarningShown::Inverted),
       {"Out of rounds: 0 rounds, 0.00 seconds."},
       {R"({"tick": 7, "event": "counters", "rounds": 0, "time": "0.00"})",
        R"({"tick": 7, "event": "firing", "firing": false})"}},
      {"the screen cleared", status("000", " 000", 91, WarningShown::Inverted),
       ScreenReading{ScreenShown::Blank},
       {"The screen is blank."},
       {R"({"tick": 7, "event": "screen", "screen": "blank"})"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(texts(reading_sentences(c.before, c.after, panel_words())), c.sentences);
    // The 7 is the tick written into each expected event, so the two must change together.
    EXPECT_EQ(reading_events(c.before, c.after, panel_words(), 7), c.events);
  }
}

// A summary describes one reading with nothing to compare it to. An inverted warning still counts
// as CRITICAL, since the flash is a way of showing it. With the R(M) bar at 0 neither firing nor
// the bar is mentioned; at 40 rows both are.
TEST(ReadingWords, TheStatusScreenAsAWhole) {
  EXPECT_EQ(texts(reading_summary(status("045", " 300", 0, WarningShown::Inverted), panel_words())),
            (std::vector<std::string>{"Status screen: 45 rounds, 3.00 seconds.", "Unit B.",
                                      "Temp over a quarter.", "CRITICAL."}));
  EXPECT_EQ(texts(reading_summary(status("412", "2746", 40, WarningShown::None), panel_words())),
            (std::vector<std::string>{"Status screen: 412 rounds, 27.46 seconds.", "Unit B.",
                                      "Temp over a quarter.", "Firing.", "R(M) over a quarter."}));
}

// Builds a set-up screen partway through the walk. Each pair is a group and its shown option, both
// counted from 0, so {6, 2} is the third option of group 7. current is the group whose heading is
// inverted; it needs no option yet, which is how a group just entered looks.
ScreenReading walking(std::initializer_list<std::pair<int, int>> options, int current) {
  ScreenReading r = setup('B');
  for (const auto& [group, option] : options) {
    r.groups[static_cast<std::size_t>(group)].option = static_cast<std::int8_t>(option);
  }
  r.groups[static_cast<std::size_t>(current)].heading = BandShown::Inverted;
  return r;
}

// Takes the reading by value, so the caller's own is left as it was and calls can be nested around
// status() to replace its 69 rows.
ScreenReading with_temp(ScreenReading r, int rows) {
  r.temp_rows = rows;
  return r;
}

// The walk as a newcomer hears it: a group entered with its options, the marked one named, the
// option shown, the choice taken; and the Temp bar at each quarter of its scale.
TEST(ReadingWords, TheWalkAndTheTempBarInSentences) {
  // The Temp rows sit right on the limits: 71 to 72 rises past half, so 72 already belongs to the
  // upper half, and 108 to 107 falls below three quarters, so 108 still belongs to the top
  // quarter. A group entered with an option left from an earlier pass has that option called
  // "(marked)"; without one the options are simply listed.
  struct Case {
    const char* what;
    ScreenReading before, after;
    std::vector<std::string> sentences;
  };
  // clang-format off
  const Case cases[] = {
      {"the walk begins", setup(kNoUnit), walking({}, 0),
       {"Unit B named.", "System mode, options AUTO-REMOTE, MAN-OVERRIDE or SEMI-AUTO."}},
      {"the first option shown", walking({}, 0), walking({{0, 0}}, 0),
       {"System mode: AUTO-REMOTE."}},
      {"taken, and on to the next group", walking({{0, 1}}, 0), walking({{0, 1}}, 1),
       {"System mode set to MAN-OVERRIDE.", "Weapon status, options SAFE or ARMED."}},
      // Group 2 again after group 7: the finished group first, whatever their order on screen.
      {"back to WEAPON STATUS", walking({{1, 0}, {6, 2}}, 6), walking({{1, 0}, {6, 2}}, 1),
       {"Target select set to UV.", "Weapon status, options SAFE (marked) or ARMED."}},
      {"a step past half", with_temp(status("497", "3313", 91, WarningShown::None), 71),
       with_temp(status("496", "3306", 91, WarningShown::None), 72),
       {"~ Firing: 496 rounds, 33.06 seconds.", "Temp rises past half."}},
      {"cooling below three quarters", with_temp(status("000", " 000", 91, WarningShown::Inverted), 108),
       with_temp(status("000", " 000", 91, WarningShown::Inverted), 107),
       {"Temp falls below three quarters."}},
      {"the bar unreadable", status("412", "2746", 0, WarningShown::None),
       with_temp(status("412", "2746", 0, WarningShown::None), kUnreadableBar),
       {"Temp unreadable."}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(texts(reading_sentences(c.before, c.after, panel_words())), c.sentences);
  }
  // The current group decides the wording: group 0 has been left, so its option 2 is "set to",
  // while group 1 is still being walked and its option 0 is "(marked)".
  EXPECT_EQ(texts(reading_summary(walking({{0, 2}, {1, 0}}, 1), panel_words())),
            (std::vector<std::string>{"Set-up screen, MP 701-E, REMOTE SENTRY WEAPON SYSTEM.",
                                      "Unit B.", "System mode set to SEMI-AUTO.",
                                      "Weapon status, options SAFE (marked) or ARMED."}));
}

// A key that changed nothing is answered with what it left standing.
TEST(ReadingWords, WhatAKeyThatChangedNothingLeftStanding) {
  // unchanged and standing are separate answers, so a row may expect false and still have a
  // sentence. Unchanged does not mean equal readings: the bar cooling from 69 to 68 rows, or the
  // counters running from 412 to 411 in a burst, happens without a key.
  struct Case {
    const char* what;
    ScreenReading before, after;
    bool unchanged;
    std::string standing;
  };
  // clang-format off
  const Case cases[] = {
      {"no unit yet", setup(kNoUnit), setup(kNoUnit), true, "No unit named yet."},
      {"a heading waits", walking({}, 0), walking({}, 0), true, "System mode waits for Enter."},
      {"SAFE on the first pass", walking({{1, 0}}, 1), walking({{1, 0}}, 1), true,
       "Weapon status stays SAFE."},
      {"an option moved", walking({{1, 0}}, 1), walking({{1, 1}}, 1), false,
       "Weapon status stays ARMED."},
      {"idle", status("412", "2746", 0, WarningShown::None),
       with_temp(status("412", "2746", 0, WarningShown::None), 68), true, "Not firing."},
      {"firing on, the counters moving", status("412", "2746", 91, WarningShown::None),
       status("411", "2740", 91, WarningShown::None), true, "Still firing."},
      {"a burst started", status("412", "2746", 0, WarningShown::None),
       status("412", "2746", 91, WarningShown::None), false, "Still firing."},
      {"out of rounds", status("000", " 000", 91, WarningShown::Inverted),
       status("000", " 000", 91, WarningShown::Inverted), true, ""},
      {"the screen cleared", status("000", " 000", 91, WarningShown::Inverted),
       ScreenReading{ScreenShown::Blank}, false, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(unchanged_by_key(c.before, c.after), c.unchanged);
    // Takes the later reading alone, so "a burst started" gives the same "Still firing." as a
    // burst already under way. It is empty on a blank screen, and also when the rounds are out,
    // where the bar still stands at 91 but neither "Still firing." nor "Not firing." is said.
    EXPECT_EQ(standing_sentence(c.after, panel_words()), c.standing);
  }
}

}  // namespace
}  // namespace panel
