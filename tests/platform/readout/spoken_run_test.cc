// A run followed in sentences: what the screen shows at each look, then the keys of the stage,
// then the answer to a key that changed nothing; the counters while firing only now and then,
// by the run's ticks; and the end.
#include "platform/readout/spoken_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_words.h"

namespace panel {
namespace {

using Said = std::vector<std::string>;
using S = ProgramStage;

ScreenReading setup(char unit, int heading = -1) {
  ScreenReading r;
  r.screen = ScreenShown::Setup;
  r.unit = unit;
  if (heading >= 0) r.groups[static_cast<std::size_t>(heading)].heading = BandShown::Inverted;
  return r;
}

// The status screen with rounds left, as a firing step leaves it.
ScreenReading status(int rounds, int range_rows) {
  ScreenReading r;
  r.screen = ScreenShown::Status;
  r.unit = 'C';
  const std::string cells = std::string("00") + std::to_string(rounds);
  std::copy_n(cells.end() - 3, 3, r.rounds_cells.begin());
  const std::string time = "000" + std::to_string(rounds * 20 / 3);
  std::copy_n(time.end() - 4, 4, r.time_cells.begin());
  if (r.time_cells[0] == '0') r.time_cells[0] = kBlankCellMark;
  r.temp_rows = 69;
  r.range_rows = range_rows;
  return r;
}

SpokenRun spoken() {
  return SpokenRun(testing::panel_words(), "Ctrl+C quits");
}

TEST(SpokenRun, TheKeysComeAfterWhatTheScreenShowsAndAKeyThatChangedNothingIsAnswered) {
  SpokenRun run = spoken();
  EXPECT_EQ(run.look(setup(kNoUnit), 0),
            (Said{"Set-up screen, MP 701-E, REMOTE SENTRY WEAPON SYSTEM.",
                  "Keys: a, b, c or d names the unit; Ctrl+C quits."}));
  run.key_taken();  // ENTER names no unit
  EXPECT_EQ(run.look(setup(kNoUnit), 0), (Said{"No unit named yet."}));
  EXPECT_EQ(run.look(setup(kNoUnit), 5), Said{}) << "no key, nothing new";
  // The stage moves on as the key is taken, before the letter is drawn: its keys wait for it.
  run.key_taken();
  run.stage_changed(S::Walking);
  EXPECT_TRUE(run.keys_due());
  EXPECT_EQ(run.look(setup('C', 0), 9),
            (Said{"Unit C named.", "System mode, options AUTO-REMOTE, MAN-OVERRIDE or SEMI-AUTO.",
                  "Keys: Enter takes a heading or an option, Space shows the next option."}));
  EXPECT_FALSE(run.keys_due());
  run.key_taken();  // SPACE at a heading
  EXPECT_EQ(run.look(setup('C', 0), 9), (Said{"System mode waits for Enter."}));
  // The terminal was away: all of it again, and how to quit.
  EXPECT_EQ(run.whole(setup('C', 0), 9),
            (Said{"Set-up screen, MP 701-E, REMOTE SENTRY WEAPON SYSTEM.", "Unit C.",
                  "System mode, options AUTO-REMOTE, MAN-OVERRIDE or SEMI-AUTO.",
                  "Keys: Enter takes a heading or an option, Space shows the next option; "
                  "Ctrl+C quits."}));
}

TEST(SpokenRun, WhileFiringTheCountersAreSaidOnlyEveryFiftyFiveTicks) {
  SpokenRun run = spoken();
  run.stage_changed(S::Firing);
  run.look(status(500, 0), 100);
  Said said;
  std::uint64_t tick = 110;
  for (int rounds = 500; rounds >= 380; --rounds, ++tick) {
    if (rounds == 420) run.key_taken();  // a letter while firing
    for (const std::string& s : run.look(status(rounds, 91), tick)) said.push_back(s);
  }
  EXPECT_EQ(said, (Said{"Firing: 500 rounds, 33.33 seconds.", "R(M) over half.",
                        "Firing: 445 rounds, 29.66 seconds.", "Still firing.",
                        "Firing: 390 rounds, 26.00 seconds."}));
  EXPECT_EQ(run.look(status(380, 0), tick), (Said{"Stopped: 380 rounds, 25.33 seconds."}));
}

TEST(SpokenRun, TheEndSaysTheCoolDownThenTheTwoKeysThenThatTheRunIsOver) {
  SpokenRun run = spoken();
  run.stage_changed(S::Firing);
  ScreenReading last = status(1, 91);
  last.temp_rows = 127;
  last.warning = WarningShown::Shown;
  run.look(last, 0);
  ScreenReading out = status(0, 91);
  out.temp_rows = 127;
  out.warning = WarningShown::Inverted;
  run.stage_changed(S::Cooling);
  EXPECT_EQ(run.look(out, 1), (Said{"Out of rounds: 0 rounds, 0.00 seconds.",
                                    "Keys: the Temp bar cools down before any key is read."}));
  out.temp_rows = 70;
  run.stage_changed(S::Ending);
  EXPECT_TRUE(run.keys_due());
  EXPECT_EQ(run.look(out, 300), (Said{"Temp falls below half.", "The Temp bar has cooled.",
                                      "Keys: any two keys end the run."}));
  run.key_taken();
  EXPECT_EQ(run.look(out, 301), (Said{"One more key ends the run."}));
  run.key_taken();
  EXPECT_EQ(run.ended(ScreenReading{ScreenShown::Blank}, 301),
            (Said{"The screen is blank.", "The run is over."}));
}

}  // namespace
}  // namespace panel
