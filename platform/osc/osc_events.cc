#include "platform/osc/osc_events.h"

#include <string>

#include "platform/osc/osc_commands.h"
#include "platform/readout/reading_json.h"

namespace panel {
namespace {

OscMessage message(const char* name, std::vector<OscArgument> arguments = {}) {
  return {std::string(kOscPrefix) + name, std::move(arguments)};
}

}  // namespace

std::vector<OscMessage> event_messages(const ScreenEvent& e, const ScreenWords& words) {
  using Kind = ScreenEvent::Kind;
  switch (e.kind) {
    case Kind::Screen:
      return {message("screen", {osc_string(screen_name(e.screen))})};
    case Kind::Unit:
      return {message("unit", {osc_string(std::string(1, e.unit))})};
    case Kind::Band: {
      // A band restored says nothing a desk needs: the band inverted beside it says the choice.
      if (!e.on) return {};
      const GroupWords& group = words.groups[e.group];
      const bool option = e.option >= 0;
      return {message("band", {osc_int(static_cast<std::int32_t>(e.group + 1)),
                               osc_int(option ? e.option + 1 : 0), osc_string(heading_line(group)),
                               osc_string(option ? group.options[static_cast<std::size_t>(e.option)]
                                                 : std::string())})};
    }
    case Kind::Firing:
      return {message("firing", {osc_int(e.on ? 1 : 0)})};
    case Kind::Counters: {
      std::vector<OscMessage> out;
      if (e.rounds >= 0) out.push_back(message("rounds", {osc_int(e.rounds)}));
      if (!e.time.empty()) out.push_back(message("time", {osc_string(e.time)}));
      return out;
    }
    case Kind::Warning:
      return {message("warning", {osc_string(warning_name(e.warning))})};
    case Kind::End:
      break;
  }
  return {message("end")};
}

std::vector<OscMessage> state_messages(const ScreenReading& reading, const ScreenWords& words) {
  std::vector<OscMessage> out;
  ScreenReading none;
  // From a screen that reads as none of the screens, every part is news.
  none.screen = reading.screen == ScreenShown::Unknown ? ScreenShown::Blank : ScreenShown::Unknown;
  for (const ScreenEvent& e : screen_events(none, reading, 0)) {
    for (OscMessage& m : event_messages(e, words)) out.push_back(std::move(m));
  }
  if (std::optional<OscMessage> temp = temp_message(none, reading)) out.push_back(*temp);
  return out;
}

std::optional<OscMessage> temp_message(const ScreenReading& before, const ScreenReading& after) {
  if (after.screen != ScreenShown::Status || after.temp_rows < 0) return std::nullopt;
  if (before.screen == ScreenShown::Status && before.temp_rows == after.temp_rows) {
    return std::nullopt;
  }
  return message("temp", {osc_int(after.temp_rows)});
}

OscMessage heartbeat_message() {
  return message("heartbeat");
}

}  // namespace panel
