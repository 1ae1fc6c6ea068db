// The events --events writes, as the messages show control is sent: one source, two writers.
#pragma once

#include <optional>
#include <vector>

#include "platform/osc/osc_message.h"
#include "platform/readout/reading_events.h"
#include "platform/readout/screen_reading.h"

namespace panel {

// The messages of one event: /mp701e/screen s, /mp701e/unit s, /mp701e/band i i s s (group and
// option from 1, heading, choice; for a band inverted, the choice made), /mp701e/rounds i and
// /mp701e/time s (each when it reads), /mp701e/firing i, /mp701e/warning s, /mp701e/end.
std::vector<OscMessage> event_messages(const ScreenEvent& event, const ScreenWords& words);

// The whole reading as those messages, as if the screen had just come up, and /mp701e/temp i:
// the answer to /mp701e/state.
std::vector<OscMessage> state_messages(const ScreenReading& reading, const ScreenWords& words);

// /mp701e/temp i, the Temp bar's lit rows, when the status screen shows a count that before did
// not: a desk's fan or smoke follows the bar, which the JSON lines do not tell.
std::optional<OscMessage> temp_message(const ScreenReading& before, const ScreenReading& after);

OscMessage heartbeat_message();

}  // namespace panel
