#include "apps/web/replay_log.h"

#include <algorithm>

namespace panel {

// Into the buffer kept from the last time: a script's keys come by the thousand, each asked for.
void ReplayLog::asking() {
  if (!key_just_taken_) return;
  picture_at_ask_.resize(memory_.size());
  std::copy(memory_.begin(), memory_.end(), picture_at_ask_.begin());
  asked_ = true;
  key_just_taken_ = false;
}

const std::vector<std::uint8_t>& ReplayLog::picture_at_ask() const {
  static const std::vector<std::uint8_t> kNone;
  return asked_ ? picture_at_ask_ : kNone;
}

std::uint8_t ReplayLog::took(std::uint8_t code) {
  taken_.push_back({code, waited_});
  waited_ = 0;
  key_just_taken_ = true;
  asked_ = false;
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
