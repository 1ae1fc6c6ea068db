#include "apps/launcher/screen_events.h"

#include "platform/readout/reading_events.h"

namespace panel {

void ScreenEvents::say_changes(std::uint64_t tick) {
  if (!reader_.look()) return;
  std::string lines;
  for (const std::string& line : reading_events(said_, reader_.reading(), words_, tick)) {
    lines += line + "\n";
  }
  said_ = reader_.reading();
  if (!lines.empty()) out_.write(lines);
}

void ScreenEvents::picture_at(std::uint64_t tick) {
  say_changes(tick);
}

void ScreenEvents::run_ended(std::uint64_t tick) {
  if (ended_) return;
  ended_ = true;
  say_changes(tick);
  out_.write(end_event(tick) + "\n");
}

}  // namespace panel
