// What the terminal host asks of the terminal: its size, frames out, the keyboard's bytes in,
// and a sleep until one of them wants attention. The session on the real terminal serves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/realtime/tick_clock.h"

namespace panel {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  // The text area in pixels, where the terminal tells it; 0 where it does not.
  int width_px = 0;
  int height_px = 0;
};

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  virtual TerminalSize size() const = 0;
  // One frame, in one write.
  virtual void write_frame(std::string_view bytes) = 0;
  // Appends what the keyboard has sent, without waiting; false once the terminal has hung up.
  virtual bool read_input(std::string& bytes) = 0;
  // Whether there is a keyboard at all: the lines may write to a pipe or a file with standard
  // input no terminal either, and then take keys from the script alone.
  virtual bool has_keyboard() const { return true; }
  // Sleeps until input arrives, the screen must be drawn anew, or timeout has passed; with no
  // timeout, for as long as it takes.
  virtual void wait(std::optional<HostClock::duration> timeout) = 0;
  // Whether the terminal was resized or handed back since the last call: all is drawn anew.
  virtual bool take_redraw() = 0;
  // Ctrl+Z: the terminal as it was found while the program is stopped, taken again after.
  virtual void suspend() = 0;
  // Bytes written before the terminal is handed back, on every way out: what ends and wipes
  // an image protocol's leftovers. At most kFarewellBytes.
  virtual void set_farewell(std::string_view) {}
  // The status the run ends with, once a signal has asked it to end (Ctrl+C from outside,
  // SIGTERM, a hang-up).
  virtual std::optional<std::uint8_t> ended() const { return std::nullopt; }
  // A call, safe from any thread, that ends the current wait early.
  virtual std::function<void()> waker() { return {}; }
};

inline constexpr std::size_t kFarewellBytes = 64;

}  // namespace panel
