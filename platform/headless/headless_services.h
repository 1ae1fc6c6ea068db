// The headless stand-in: keys from a script, a virtual clock that moves only when the program
// waits, and no time spent anywhere else.
#pragma once

#include <cstdint>

#include "platform/key_script/script_cursor.h"
#include "platform/pc_services.h"
#include "platform/run_observer.h"

namespace panel {

class HeadlessServices final : public PcServices {
 public:
  HeadlessServices(KeyScript script, std::uint16_t clock_start, RunObservers observers = {});

  void set_video_mode(std::uint8_t mode) override { video_mode_ = mode; }
  std::uint8_t read_key_wait() override;
  std::uint8_t poll_key() override;
  std::uint16_t tick_count() override {
    return static_cast<std::uint16_t>(clock_start_ + elapsed_);
  }
  void await_next_tick() override;
  void delay_pause() override {}

  // What the run has done so far, for tests and reports.
  std::uint64_t elapsed_ticks() const { return elapsed_; }
  std::size_t keys_taken() const { return script_.keys_taken(); }
  int video_mode() const { return video_mode_; }

 protected:
  void end_run(std::uint8_t code) override;

 private:
  std::uint8_t take_key();
  [[noreturn]] void end_input();

  ScriptCursor script_;
  std::uint16_t clock_start_;
  RunObservers observers_;
  std::uint64_t elapsed_ = 0;  // ticks since the start of the run
  int video_mode_ = -1;
};

}  // namespace panel
