// The terminal the program runs in, taken for the run: raw mode, the alternate screen and a
// hidden cursor, and the terminal left exactly as it was found on every way out: the end of
// the run, a signal that ends the process, a crash. SIGINT, SIGTERM and SIGHUP end the run
// rather than the process, so that its outputs are written. Ctrl+Z hands the terminal back until
// the shell continues the program.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/session/terminal_port.h"

namespace panel {

class TerminalSession final : public TerminalPort {
 public:
  // Takes standard input and output, which must be the terminal; when they are not, says why
  // in failure and takes nothing. One session at a time.
  // plain: for sentences on lines of their own, which any output takes (a pipe, a file): no
  // escape sequence is sent on the way in or out, and standard input, where it is a terminal,
  // is only put in raw mode for the keys, its output left as it was.
  static std::unique_ptr<TerminalSession> open(std::string& failure, bool plain = false);
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  TerminalSize size() const override;
  void write_frame(std::string_view bytes) override;
  bool read_input(std::string& bytes) override;
  bool has_keyboard() const override;
  void wait(std::optional<HostClock::duration> timeout) override;
  bool take_redraw() override;
  void suspend() override;
  void set_farewell(std::string_view bytes) override;
  std::optional<std::uint8_t> ended() const override;
  // A byte down the pipe the signal handlers wake the wait through.
  std::function<void()> waker() override;

 private:
  TerminalSession() = default;
};

// Why the run cannot take the terminal, naming each standard stream that is not one; empty
// when both are.
std::string streams_not_terminal(bool input_is_terminal, bool output_is_terminal);

}  // namespace panel
