// The terminal the program runs in, taken for the run: raw mode, the alternate screen and a
// hidden cursor, and the terminal left exactly as it was found on every way out: the end of
// the run, a signal that ends the process, a crash. Ctrl+Z hands the terminal back until the
// shell continues the program.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/realtime/tick_clock.h"

namespace panel {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

class TerminalSession {
 public:
  // Takes standard input and output, which must be the terminal; when they are not, says why
  // in failure and takes nothing. One session at a time.
  static std::unique_ptr<TerminalSession> open(std::string& failure);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  TerminalSize size() const;
  // One frame, in one write.
  void write_frame(std::string_view bytes) const;
  // Appends what the keyboard has sent, without waiting; false once the terminal has hung up.
  bool read_input(std::string& bytes) const;
  // Sleeps until input arrives, the screen must be drawn anew, or the deadline has passed.
  void wait(HostClock::time_point deadline) const;
  // Whether the terminal was resized or handed back since the last call: all is drawn anew.
  bool take_redraw();
  bool redraw_wanted() const;
  // Ctrl+Z: the terminal as it was found while the program is stopped, taken again after.
  void suspend();

 private:
  TerminalSession() = default;
};

}  // namespace panel
