#include "platform/writing/screen_events.h"

#include <utility>

#include "platform/readout/reading_events.h"

namespace panel {

ScreenEvents::ScreenEvents(std::unique_ptr<ReadingSource> reading, OutputStream out)
    : reading_(std::move(reading)), seen_(reading_->reading_now()), out_(std::move(out)) {}

// The first lines are told from no reading at all, so that they say the whole screen; a
// picture that reads as the one before says nothing, not even at the start.
void ScreenEvents::say_changes(std::uint64_t tick) {
  const ScreenReading& now = reading_->reading_now();
  if (now == seen_) return;
  seen_ = now;
  std::string lines;
  for (const std::string& line : reading_events(said_, now, reading_->words(), tick))
    lines += line + "\n";
  said_ = now;
  if (!lines.empty()) out_.write(lines);
}

void ScreenEvents::picture_at(std::uint64_t tick) {
  say_changes(tick);
}

void ScreenEvents::run_ended(std::uint64_t tick) {
  if (ended_) return;
  ended_ = true;
  out_.run_over();
  say_changes(tick);
  out_.write(end_event(tick) + "\n");
}

}  // namespace panel
