// What changed on the screen as plain sentences, one a line, for a screen reader or a log:
// "Unit B named.", "Weapon status: ARMED.", "Firing: 412 rounds, 27.47 seconds.", "CRITICAL.".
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

// The sentences from before to after, the keys of the moment last where they changed.
std::vector<Sentence> reading_sentences(const ScreenReading& before, const ScreenReading& after,
                                        const ScreenWords& words);

// What the screen says as a whole, for the first look and after the terminal was away.
std::vector<Sentence> reading_summary(const ScreenReading& reading, const ScreenWords& words);

// The keys the screen takes: "" on a blank or unknown screen.
std::string keys_of_the_moment(const ScreenReading& reading);

}  // namespace panel
