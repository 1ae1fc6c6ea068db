// What a message from a show-control desk asks of the run, decided from the message alone: the
// table of addresses under /mp701e/ and the types each takes. No sockets, no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/osc/osc_message.h"
#include "platform/realtime/cue_source.h"

namespace panel {

inline constexpr std::string_view kOscPrefix = "/mp701e/";

namespace osc {

struct State {};  // the sender wants the current reading
// An unknown address or arguments of the wrong types: counted, never answered.
struct Ignored {
  std::string why;
};
// A script that does not read: answered with /mp701e/error and these words.
struct Refused {
  std::string words;
};

}  // namespace osc

// A cue as the run takes it: a key pressed now, a script played from now, or the run started
// again at the state after a script (restart: an empty one, back to one).
using OscCommand = std::variant<Cue, osc::State, osc::Ignored, osc::Refused>;

OscCommand interpret(const OscMessage& message);

// The answer to a refused script.
OscMessage error_message(const std::string& words);

}  // namespace panel
