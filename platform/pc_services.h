// The one door from the run to the outside: video mode, keyboard, clock tick and exit. Which
// stand-in serves it is chosen when the program starts; the core never sees which.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace panel {

class PcServices {
 public:
  virtual ~PcServices() = default;

  virtual void set_video_mode(std::uint8_t mode) = 0;
  // The next key's 8-bit code, waiting for one; nothing is echoed.
  virtual std::uint8_t read_key_wait() = 0;
  // A waiting key's code, which is taken, or 0 at once if none waits.
  virtual std::uint8_t poll_key() = 0;
  // Low 16 bits of the clock tick count, about 18.2 ticks a second.
  virtual std::uint16_t tick_count() = 0;
  // What passes between two reads of the clock while wait_ticks waits: a real clock sleeps
  // a little, a virtual one moves on.
  virtual void await_next_tick() = 0;
  // The end-of-run pause before each Temp row is cleared.
  virtual void delay_pause() = 0;
  // Ends the run with the exit code; never returns.
  [[noreturn]] void exit_program(std::uint8_t code) {
    end_run(code);
    std::abort();  // a stand-in's end_run never comes back
  }

 protected:
  // Leaves the run for good: exits the process or unwinds to the entry point.
  virtual void end_run(std::uint8_t code) = 0;
};

// Waits until the clock has moved n ticks on; the 16-bit difference rides over the wrap.
void wait_ticks(PcServices& pc, std::uint16_t n);

}  // namespace panel
