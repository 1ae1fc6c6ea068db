#include "platform/readout/reading_events.h"

#include "platform/readout/reading_json.h"

namespace panel {
namespace {

using Kind = ScreenEvent::Kind;

ScreenEvent made(Kind kind, std::uint64_t tick) {
  ScreenEvent e;
  e.kind = kind;
  e.tick = tick;
  return e;
}

void band_events(const ScreenReading& before, const ScreenReading& after, std::uint64_t tick,
                 std::vector<ScreenEvent>& out) {
  for (std::size_t g = 0; g < after.groups.size(); ++g) {
    const GroupShown& was = before.groups[g];
    const GroupShown& is = after.groups[g];
    const auto band = [&](int option, bool inverted) {
      ScreenEvent e = made(Kind::Band, tick);
      e.group = g;
      e.option = option;
      e.on = inverted;
      out.push_back(e);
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

std::string line(std::uint64_t tick, const char* name, const std::string& rest = {}) {
  return "{\"tick\": " + std::to_string(tick) + ", \"event\": \"" + name + "\"" + rest + "}";
}

}  // namespace

bool firing_shown(const ScreenReading& r) {
  return r.screen == ScreenShown::Status && r.range_rows > 0 && !out_of_rounds(r);
}

std::vector<ScreenEvent> screen_events(const ScreenReading& before, const ScreenReading& after,
                                       std::uint64_t tick) {
  std::vector<ScreenEvent> out;
  if (before.screen != after.screen) {
    ScreenEvent e = made(Kind::Screen, tick);
    e.screen = after.screen;
    out.push_back(e);
  }
  const bool named = after.unit != kNoUnit && after.unit != kUnreadableMark;
  if (named && (after.unit != before.unit || before.screen != after.screen)) {
    ScreenEvent e = made(Kind::Unit, tick);
    e.unit = after.unit;
    out.push_back(e);
  }
  if (before.screen == ScreenShown::Setup && after.screen == ScreenShown::Setup) {
    band_events(before, after, tick, out);
  }
  if (after.screen != ScreenShown::Status) return out;
  const bool was_status = before.screen == ScreenShown::Status;
  const bool fired = was_status && firing_shown(before);
  const bool fires = firing_shown(after);
  const auto firing = [&](bool started) {
    ScreenEvent e = made(Kind::Firing, tick);
    e.on = started;
    out.push_back(e);
  };
  if (fires && !fired) firing(true);
  if (!was_status || before.rounds_cells != after.rounds_cells ||
      before.time_cells != after.time_cells) {
    ScreenEvent e = made(Kind::Counters, tick);
    e.rounds = shown_rounds(after);
    e.time = shown_time(after);
    out.push_back(e);
  }
  if (was_status && before.warning != after.warning) {
    ScreenEvent e = made(Kind::Warning, tick);
    e.warning = after.warning;
    out.push_back(e);
  }
  if (fired && !fires) firing(false);
  return out;
}

std::string event_line(const ScreenEvent& e, const ScreenWords& words) {
  switch (e.kind) {
    case Kind::Screen:
      return line(e.tick, "screen", ", \"screen\": " + json_string(screen_name(e.screen)));
    case Kind::Unit:
      return line(e.tick, "unit", ", \"unit\": " + json_string(std::string(1, e.unit)));
    case Kind::Band:
      return line(e.tick, "band",
                  ", " + band_fields(words, e.group, e.option) +
                      ", \"inverted\": " + (e.on ? "true" : "false"));
    case Kind::Firing:
      return line(e.tick, "firing", std::string(", \"firing\": ") + (e.on ? "true" : "false"));
    case Kind::Counters:
      return line(e.tick, "counters",
                  ", \"rounds\": " + (e.rounds < 0 ? "null" : std::to_string(e.rounds)) +
                      ", \"time\": " + (e.time.empty() ? "null" : json_string(e.time)));
    case Kind::Warning:
      return line(e.tick, "warning", ", \"warning\": " + json_string(warning_name(e.warning)));
    case Kind::End:
      break;
  }
  return line(e.tick, "end");
}

std::vector<std::string> reading_events(const ScreenReading& before, const ScreenReading& after,
                                        const ScreenWords& words, std::uint64_t tick) {
  std::vector<std::string> out;
  for (const ScreenEvent& e : screen_events(before, after, tick))
    out.push_back(event_line(e, words));
  return out;
}

std::string end_event(std::uint64_t tick) {
  return line(tick, "end");
}

}  // namespace panel
