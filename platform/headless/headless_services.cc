#include "platform/headless/headless_services.h"

#include <utility>

#include "platform/run_ended.h"

namespace panel {

HeadlessServices::HeadlessServices(KeyScript script, std::uint16_t clock_start)
    : script_(std::move(script)), clock_start_(clock_start) {}

// The run stops the first time it waits for a key that the script does not hold.
std::uint8_t HeadlessServices::read_key_wait() {
  if (!script_.has_key()) throw RunEnded{false, 0};
  if (script_.due_tick() > elapsed_) elapsed_ = script_.due_tick();
  return script_.take(elapsed_);
}

std::uint8_t HeadlessServices::poll_key() {
  if (script_.has_key()) return script_.due_tick() <= elapsed_ ? script_.take(elapsed_) : 0;
  if (!script_.playing(elapsed_)) throw RunEnded{false, 0};
  return 0;
}

void HeadlessServices::end_run(std::uint8_t code) {
  throw RunEnded{true, code};
}

}  // namespace panel
