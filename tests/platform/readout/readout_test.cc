// What changed on the screen, in the words of --events and of the lines: each change of a
// reading told once, in the order the screen says it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/readout/reading_events.h"
#include "platform/readout/reading_sentences.h"
#include "tests/support/screen_words.h"

namespace panel {
namespace {

using testing::panel_words;

ScreenReading setup(char unit) {
  ScreenReading r;
  r.screen = ScreenShown::Setup;
  r.unit = unit;
  return r;
}

ScreenReading status(const char* rounds, const char* time, int range, WarningShown warning) {
  ScreenReading r;
  r.screen = ScreenShown::Status;
  r.unit = 'B';
  std::copy_n(rounds, 3, r.rounds_cells.begin());
  std::copy_n(time, 4, r.time_cells.begin());
  r.temp_rows = 69;
  r.range_rows = range;
  r.warning = warning;
  return r;
}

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

TEST(ReadingWords, EachChangeAsASentenceAndAsAnEvent) {
  ScreenReading armed = setup('B');
  armed.groups[1].heading = BandShown::Inverted;
  armed.groups[1].option = 1;
  ScreenReading safe_again = armed;
  safe_again.groups[1].option = 0;
  ScreenReading mode_chosen = setup('B');
  mode_chosen.groups[0].heading = BandShown::Inverted;
  mode_chosen.groups[0].option = 2;
  ScreenReading weapon_next = mode_chosen;
  weapon_next.groups[0].heading = BandShown::Plain;
  weapon_next.groups[1].heading = BandShown::Inverted;
  struct Case {
    const char* what;
    ScreenReading before, after;
    std::vector<std::string> sentences;
    std::vector<std::string> events;
  };
  // clang-format off
  const Case cases[] = {
      {"the unit named", setup(kNoUnit), setup('B'),
       {"Unit B named.", "Keys: Enter takes a heading or an option, Space shows the next option."},
       {R"({"tick": 7, "event": "unit", "unit": "B"})"}},
      {"ARMED instead of SAFE", safe_again, armed,
       {"Weapon status: ARMED."},
       {R"({"tick": 7, "event": "band", "group": 2, "option": 1, "heading": "WEAPON STATUS", "choice": "SAFE", "inverted": false})",
        R"({"tick": 7, "event": "band", "group": 2, "option": 2, "heading": "WEAPON STATUS", "choice": "ARMED", "inverted": true})"}},
      {"a mode taken, the walk on to the weapon", mode_chosen, weapon_next,
       {"Weapon status."},
       {R"({"tick": 7, "event": "band", "group": 1, "heading": "SYSTEM MODE", "inverted": false})",
        R"({"tick": 7, "event": "band", "group": 2, "heading": "WEAPON STATUS", "inverted": true})"}},
      {"a burst starts: the R(M) bar is drawn", status("500", "3333", 0, WarningShown::None),
       status("500", "3333", 91, WarningShown::None),
       {"> Firing: 500 rounds, 33.33 seconds."},
       {R"({"tick": 7, "event": "firing", "firing": true})"}},
      {"a step of the burst", status("500", "3333", 91, WarningShown::None),
       status("499", "3326", 91, WarningShown::None),
       {"~ Firing: 499 rounds, 33.26 seconds."},
       {R"({"tick": 7, "event": "counters", "rounds": 499, "time": "33.26"})"}},
      {"the hundreds run out: 000 for a tick, firing on", status("100", " 666", 91, WarningShown::None),
       status("000", " 666", 91, WarningShown::None),
       {"~ Firing: 0 rounds, 6.66 seconds."},
       {R"({"tick": 7, "event": "counters", "rounds": 0, "time": "6.66"})"}},
      {"the warning goes up", status("051", " 340", 91, WarningShown::None),
       status("050", " 333", 91, WarningShown::Shown),
       {"~ Firing: 50 rounds, 3.33 seconds.", "CRITICAL."},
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
       {"Out of rounds: 0 rounds, 0.00 seconds.", "Keys: any two keys end the run."},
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
    EXPECT_EQ(reading_events(c.before, c.after, panel_words(), 7), c.events);
  }
}

TEST(ReadingWords, TheStatusScreenAsAWhole) {
  EXPECT_EQ(texts(reading_summary(status("045", " 300", 0, WarningShown::Inverted), panel_words())),
            (std::vector<std::string>{"Status screen: 45 rounds, 3.00 seconds.", "Unit B.",
                                      "CRITICAL.", "Keys: Space starts and stops firing."}));
}

}  // namespace
}  // namespace panel
