// What changed between two readings, as the lines --events writes: one JSON object a line,
// each with the tick it was seen at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/readout/screen_reading.h"

namespace panel {

// The weapon fires while the R(M) bar stands on the status screen before the last round: the
// bar is drawn as a burst starts and erased as it stops; the last round leaves it standing.
bool firing_shown(const ScreenReading& reading);

// The events from before to after, in the order the screen says them: the screen, the unit,
// each band inverted or restored (named in words, the screens' own), the firing starting, the
// counters, the warning, the firing stopping.
std::vector<std::string> reading_events(const ScreenReading& before, const ScreenReading& after,
                                        const ScreenWords& words, std::uint64_t tick);

// The line for the run's end.
std::string end_event(std::uint64_t tick);

}  // namespace panel
