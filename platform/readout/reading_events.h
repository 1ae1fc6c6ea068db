// What changed between two readings, as the lines --events writes: one JSON object a line,
// each with the tick it was seen at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/readout/screen_reading.h"

namespace panel {

// The weapon fires while the R(M) bar stands on the status screen before the last round: the
// bar is drawn as a burst starts and erased as it stops; the last round leaves it standing.
bool firing_shown(const ScreenReading& reading);

// One change of what the screen says: the one source of --events' lines and of the messages
// that show control is sent.
struct ScreenEvent {
  enum class Kind : std::uint8_t { Screen, Unit, Band, Firing, Counters, Warning, End };
  Kind kind = Kind::End;
  std::uint64_t tick = 0;
  ScreenShown screen = ScreenShown::Unknown;  // Screen
  char unit = kNoUnit;                        // Unit
  std::size_t group = 0;                      // Band: from 0
  int option = kNoOption;                     // Band: from 0, or kNoOption for the heading
  bool on = false;                            // Band: inverted; Firing: started
  int rounds = -1;                            // Counters: -1 when unreadable
  std::string time;                           // Counters: "" when unreadable
  WarningShown warning = WarningShown::None;  // Warning
};

// The events from before to after, in the order the screen says them: the screen, the unit,
// each band inverted or restored, the firing starting, the counters, the warning, the firing
// stopping.
std::vector<ScreenEvent> screen_events(const ScreenReading& before, const ScreenReading& after,
                                       std::uint64_t tick);

// An event as its JSON line, without the newline; bands named in the screens' own words.
std::string event_line(const ScreenEvent& event, const ScreenWords& words);

// The lines of screen_events(before, after, tick).
std::vector<std::string> reading_events(const ScreenReading& before, const ScreenReading& after,
                                        const ScreenWords& words, std::uint64_t tick);

// The line for the run's end.
std::string end_event(std::uint64_t tick);

}  // namespace panel
