#include "platform/headless/headless_services.h"

#include <utility>

#include "platform/run_ended.h"

namespace panel {

HeadlessServices::HeadlessServices(KeyScript script, std::uint16_t clock_start,
                                   RunObservers observers)
    : script_(std::move(script)), clock_start_(clock_start), observers_(std::move(observers)) {}

// The run stops the first time it waits for a key that the script does not hold.
std::uint8_t HeadlessServices::read_key_wait() {
  observers_.picture_at(elapsed_);
  if (!script_.has_key()) end_input();
  if (script_.due_tick() > elapsed_) elapsed_ = script_.due_tick();
  return take_key();
}

std::uint8_t HeadlessServices::poll_key() {
  if (script_.has_key()) return script_.due_tick() <= elapsed_ ? take_key() : 0;
  if (!script_.playing(elapsed_)) end_input();
  return 0;
}

void HeadlessServices::await_next_tick() {
  observers_.picture_at(elapsed_);
  ++elapsed_;
}

std::uint8_t HeadlessServices::take_key() {
  const std::uint8_t code = script_.take(elapsed_);
  observers_.key_taken(code, elapsed_);
  return code;
}

void HeadlessServices::end_input() {
  observers_.run_ended(elapsed_);
  throw RunEnded{false, 0};
}

void HeadlessServices::end_run(std::uint8_t code) {
  observers_.run_ended(elapsed_);
  throw RunEnded{true, code};
}

}  // namespace panel
