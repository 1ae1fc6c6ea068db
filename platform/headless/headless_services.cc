#include "platform/headless/headless_services.h"

#include <utility>

#include "platform/run_ended.h"

namespace panel {

HeadlessServices::HeadlessServices(KeyScript script, std::uint16_t clock_start)
    : script_(std::move(script)), clock_start_(clock_start) {}

std::uint64_t HeadlessServices::due_tick() const {
  return last_taken_tick_ + script_.keys[next_key_].pause_before;
}

std::uint8_t HeadlessServices::take_key() {
  last_taken_tick_ = elapsed_;
  return script_.keys[next_key_++].code;
}

// The run stops the first time it waits for a key that the script does not hold.
std::uint8_t HeadlessServices::read_key_wait() {
  if (next_key_ == script_.keys.size()) throw RunEnded{false, 0};
  if (due_tick() > elapsed_) elapsed_ = due_tick();
  return take_key();
}

std::uint8_t HeadlessServices::poll_key() {
  if (next_key_ < script_.keys.size()) return due_tick() <= elapsed_ ? take_key() : 0;
  if (elapsed_ >= last_taken_tick_ + script_.trailing_pause) throw RunEnded{false, 0};
  return 0;
}

void HeadlessServices::end_run(std::uint8_t code) { throw RunEnded{true, code}; }

}  // namespace panel
