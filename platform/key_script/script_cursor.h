// Where a run stands in its key script: the next key is due its pause after the tick the one
// before it was taken (the first: after the start of the run), and once the keys are all
// taken the trailing pause runs from the last of them. Ticks count from the start of the run,
// whichever clock moves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/key_script/key_script.h"

namespace panel {

class ScriptCursor {
 public:
  explicit ScriptCursor(KeyScript script) : script_(std::move(script)) {}

  bool has_key() const { return next_ < script_.keys.size(); }
  // The tick at which the next key comes due; only while has_key().
  std::uint64_t due_tick() const { return last_taken_ + script_.keys[next_].pause_before; }
  // Takes the next key at tick now; only while has_key().
  std::uint8_t take(std::uint64_t now) {
    last_taken_ = now;
    return script_.keys[next_++].code;
  }
  // The tick at which the script is over: the last key taken and its trailing pause gone by.
  std::uint64_t end_tick() const { return last_taken_ + script_.trailing_pause; }
  // Whether the script still holds the run at tick now: keys to come, or the trailing pause.
  bool playing(std::uint64_t now) const { return has_key() || now < end_tick(); }

  std::size_t keys_taken() const { return next_; }
  // The script counted from tick on, as if the run had started there; before any key is taken.
  void start_at(std::uint64_t tick) { last_taken_ = tick; }

 private:
  KeyScript script_;
  std::size_t next_ = 0;
  std::uint64_t last_taken_ = 0;
};

}  // namespace panel
