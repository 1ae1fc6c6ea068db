// What changed on the screen as plain sentences, one a line, for a screen reader or a log:
// "Unit B named.", "System mode, options AUTO-REMOTE, MAN-OVERRIDE or SEMI-AUTO.",
// "Weapon status: ARMED.", "Firing: 412 rounds, 27.47 seconds.", "Temp rises past half.",
// "CRITICAL.". The keys of the moment are the run's, not the screen's: see spoken_run.h.
#pragma once

#include <string>
#include <vector>

#include "platform/readout/screen_reading.h"

namespace panel {

enum class SentenceKind : std::uint8_t {
  Said,      // said whenever it comes
  Start,     // a burst starts: said, and the counters are next due some time after it
  Progress,  // the counters while firing: said only now and then, as they change every tick
};

struct Sentence {
  SentenceKind kind;
  std::string text;
};

// The sentences from before to after.
std::vector<Sentence> reading_sentences(const ScreenReading& before, const ScreenReading& after,
                                        const ScreenWords& words);

// What the screen says as a whole, for the first look and after the terminal was away.
std::vector<Sentence> reading_summary(const ScreenReading& reading, const ScreenWords& words);

// What a key that changed nothing left standing: "Weapon status stays SAFE."; "" where the
// screen shows nothing that a key changes.
std::string standing_sentence(const ScreenReading& reading, const ScreenWords& words);

// Whether the screen after a key shows what the key could have changed as it was before it:
// the set-up table as a whole, the firing on the status screen.
bool unchanged_by_key(const ScreenReading& before, const ScreenReading& after);

}  // namespace panel
