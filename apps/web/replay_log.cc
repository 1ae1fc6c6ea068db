#include "apps/web/replay_log.h"

namespace panel {

void ReplayLog::asking() {
  if (!key_just_taken_) return;
  picture_at_ask_.assign(memory_.begin(), memory_.end());
  key_just_taken_ = false;
}

std::uint8_t ReplayLog::took(std::uint8_t code) {
  taken_.push_back({code, waited_});
  waited_ = 0;
  key_just_taken_ = true;
  picture_at_ask_.clear();
  return code;
}

std::uint8_t ReplayLog::read_key_wait() {
  asking();
  return took(pc_.read_key_wait());
}

// A poll that finds nothing gives 0, which no key of the page's gives either.
std::uint8_t ReplayLog::poll_key() {
  asking();
  const std::uint8_t code = pc_.poll_key();
  return code == 0 ? code : took(code);
}

void ReplayLog::await_next_tick() {
  pc_.await_next_tick();
  ++waited_;
}

std::string ReplayLog::script() const {
  std::string text;
  for (const Taken& key : taken_) {
    if (!text.empty()) text += ' ';
    text += '+' + std::to_string(key.waited_ticks) + " #" + std::to_string(key.code);
  }
  return text;
}

}  // namespace panel
