// The headless stand-in: keys from a script, a virtual clock that moves only when the program
// waits, and no time spent anywhere else.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc_services.h"

namespace panel {

struct ScriptedKey {
  std::uint8_t code;
  // Ticks after the previous key was taken (the first key: after the start of the run) at
  // which this one becomes due.
  std::uint32_t pause_before;
};

struct KeyScript {
  std::vector<ScriptedKey> keys;
  // Ticks the run goes on after the last key was taken, before a poll ends it.
  std::uint32_t trailing_pause = 0;
};

class HeadlessServices final : public PcServices {
 public:
  HeadlessServices(KeyScript script, std::uint16_t clock_start);

  void set_video_mode(std::uint8_t mode) override { video_mode_ = mode; }
  std::uint8_t read_key_wait() override;
  std::uint8_t poll_key() override;
  std::uint16_t tick_count() override {
    return static_cast<std::uint16_t>(clock_start_ + elapsed_);
  }
  void await_next_tick() override { ++elapsed_; }
  void delay_pause() override {}

  // What the run has done so far, for tests and reports.
  std::uint64_t elapsed_ticks() const { return elapsed_; }
  std::size_t keys_taken() const { return next_key_; }
  int video_mode() const { return video_mode_; }

 protected:
  void end_run(std::uint8_t code) override;

 private:
  std::uint64_t due_tick() const;
  std::uint8_t take_key();

  KeyScript script_;
  std::uint16_t clock_start_;
  std::uint64_t elapsed_ = 0;          // ticks since the start of the run
  std::uint64_t last_taken_tick_ = 0;  // when the previous key was taken
  std::size_t next_key_ = 0;
  int video_mode_ = -1;
};

}  // namespace panel
