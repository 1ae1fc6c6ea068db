#include "platform/readout/reading_events.h"

#include "platform/readout/reading_json.h"

namespace panel {
namespace {

std::string event(std::uint64_t tick, const char* name, const std::string& rest = {}) {
  return "{\"tick\": " + std::to_string(tick) + ", \"event\": \"" + name + "\"" + rest + "}";
}

void band_events(const ScreenReading& before, const ScreenReading& after, const ScreenWords& words,
                 std::uint64_t tick, std::vector<std::string>& out) {
  for (std::size_t g = 0; g < after.groups.size(); ++g) {
    const GroupShown& was = before.groups[g];
    const GroupShown& is = after.groups[g];
    const auto band = [&](int option, bool inverted) {
      out.push_back(event(tick, "band",
                          ", " + band_fields(words, g, option) +
                              ", \"inverted\": " + (inverted ? "true" : "false")));
    };
    if (was.heading != is.heading && is.heading != BandShown::Unreadable &&
        was.heading != BandShown::Unreadable) {
      band(kNoOption, is.heading == BandShown::Inverted);
    }
    if (was.option == is.option) continue;
    if (was.option >= 0) band(was.option, false);
    if (is.option >= 0) band(is.option, true);
  }
}

}  // namespace

bool firing_shown(const ScreenReading& r) {
  return r.screen == ScreenShown::Status && r.range_rows > 0 && !out_of_rounds(r);
}

std::vector<std::string> reading_events(const ScreenReading& before, const ScreenReading& after,
                                        const ScreenWords& words, std::uint64_t tick) {
  std::vector<std::string> out;
  if (before.screen != after.screen) {
    out.push_back(event(tick, "screen", ", \"screen\": " + json_string(screen_name(after.screen))));
  }
  const bool named = after.unit != kNoUnit && after.unit != kUnreadableMark;
  if (named && (after.unit != before.unit || before.screen != after.screen)) {
    out.push_back(event(tick, "unit", ", \"unit\": " + json_string(std::string(1, after.unit))));
  }
  if (before.screen == ScreenShown::Setup && after.screen == ScreenShown::Setup) {
    band_events(before, after, words, tick, out);
  }
  if (after.screen != ScreenShown::Status) return out;
  const bool was_status = before.screen == ScreenShown::Status;
  const bool fired = was_status && firing_shown(before);
  const bool fires = firing_shown(after);
  if (fires && !fired) out.push_back(event(tick, "firing", ", \"firing\": true"));
  if (!was_status || before.rounds_cells != after.rounds_cells ||
      before.time_cells != after.time_cells) {
    const int rounds = shown_rounds(after);
    const std::string time = shown_time(after);
    out.push_back(event(tick, "counters",
                        ", \"rounds\": " + (rounds < 0 ? "null" : std::to_string(rounds)) +
                            ", \"time\": " + (time.empty() ? "null" : json_string(time))));
  }
  if (was_status && before.warning != after.warning) {
    out.push_back(
        event(tick, "warning", ", \"warning\": " + json_string(warning_name(after.warning))));
  }
  if (fired && !fires) out.push_back(event(tick, "firing", ", \"firing\": false"));
  return out;
}

std::string end_event(std::uint64_t tick) {
  return event(tick, "end");
}

}  // namespace panel
