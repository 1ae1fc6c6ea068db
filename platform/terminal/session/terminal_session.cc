#include "platform/terminal/session/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/exit_status.h"
#include "platform/terminal/terminal_codes.h"

namespace panel {
namespace {

// The title saved (an image protocol's bytes may be taken for one by a multiplexer), the
// alternate screen, a hidden cursor, no wrap at the right margin.
constexpr std::string_view kEnter = kJoined<kPushTitle, kAlternateScreen, kHideCursor, kNoWrap>;
// CAN first: a signal may cut a frame short inside a sequence, and CAN ends any sequence.
// Then plain colours, wrap, a visible cursor, the main screen and the title as they were.
constexpr std::string_view kRestore =
    kJoined<kCan, kPlainColours, kWrap, kShowCursor, kMainScreen, kPopTitle>;

// clang-format off
// Signals that end the process at once: the terminal is restored, then the signal does its
// work. The run-ending ones (SIGINT, SIGTERM, SIGHUP) end the run instead, as Ctrl+C does.
constexpr std::array kEndingSignals{
  SIGQUIT,                                             // sent by the user
  SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP,   // crashes
  SIGSYS, SIGXCPU, SIGXFSZ,
};
// clang-format on
// Signals the session answers without ending the process.
constexpr std::array kSessionSignals{SIGTSTP, SIGCONT, SIGWINCH};

// What the signal handlers need, set up before they are installed; they touch only this.
struct Terminal {
  int in = STDIN_FILENO;
  int out = STDOUT_FILENO;
  termios found{};
  termios raw{};
  int wake_read = -1;  // a byte arrives here when a handler wants the screen drawn anew
  int wake_write = -1;
  volatile sig_atomic_t open = 0;      // a session holds the terminal
  volatile sig_atomic_t taken = 0;     // raw mode and the alternate screen are in force
  volatile sig_atomic_t plain = 0;     // no alternate screen or other sequence, in or out
  volatile sig_atomic_t keyboard = 1;  // standard input is a terminal, read in raw mode
  volatile sig_atomic_t redraw = 0;
  volatile sig_atomic_t ending = 0;  // the status a run-ending signal asked for, or 0
  // What the canvas needs written before kRestore; set before any frame goes out.
  std::array<char, kFarewellBytes> farewell{};
  volatile sig_atomic_t farewell_bytes = 0;
};
Terminal g_terminal;

void write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
    } else if (n == 0 || errno != EINTR) {
      return;  // the terminal is gone
    }
  }
}

// Both are async-signal-safe: write and tcsetattr only.
void take_terminal() {
  if (g_terminal.keyboard) ::tcsetattr(g_terminal.in, TCSANOW, &g_terminal.raw);
  if (!g_terminal.plain) write_fully(g_terminal.out, kEnter);
  g_terminal.taken = 1;
}

void give_back_terminal() {
  if (!g_terminal.taken) return;
  g_terminal.taken = 0;
  write_fully(g_terminal.out,
              {g_terminal.farewell.data(), static_cast<std::size_t>(g_terminal.farewell_bytes)});
  if (!g_terminal.plain) write_fully(g_terminal.out, kRestore);
  // Keys typed but not read are dropped, so that they never reach the shell.
  if (g_terminal.keyboard) ::tcsetattr(g_terminal.in, TCSAFLUSH, &g_terminal.found);
}

// Wakes a wait for the keyboard. Called from signal handlers: one write and nothing else.
void wake() {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(g_terminal.wake_write, &byte, 1);
}

void want_redraw() {
  g_terminal.redraw = 1;
  wake();
}

void set_handler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

// Each signal's action before the session took it, put back exactly when it ends. One the
// program was started with ignored (nohup, trap '') is left alone: a session that ended on
// it, or stopped, would undo what its user asked for.
struct SavedActions {
  std::array<struct sigaction, NSIG> before{};
  std::array<bool, NSIG> taken{};

  void take(int signal, void (*handler)(int), bool unless_ignored) {
    const auto at = static_cast<std::size_t>(signal);
    ::sigaction(signal, nullptr, &before[at]);
    taken[at] = !(unless_ignored && before[at].sa_handler == SIG_IGN);
    if (taken[at]) set_handler(signal, handler);
  }
  void give_back(int signal) {
    const auto at = static_cast<std::size_t>(signal);
    if (taken[at]) ::sigaction(signal, &before[at], nullptr);
    taken[at] = false;
  }
};

// Delivers the signal again with its default action, which ends or stops the process.
void raise_default(int signal) {
  set_handler(signal, SIG_DFL);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

void on_ending_signal(int signal) {
  give_back_terminal();
  raise_default(signal);
}

// The run ends at its next look at the keyboard, with its outputs; a second SIGINT or SIGTERM
// ends the process at once, should the run not get there (a terminal that takes no output).
// A hang-up may bring SIGHUP more than once, from the kernel and from the shell, so it never
// hurries the end.
void on_run_ending(int signal) {
  const int saved_errno = errno;
  if (g_terminal.ending != 0 && signal != SIGHUP) on_ending_signal(signal);
  for (const RunEndingSignal& ending : kRunEndingSignals) {
    if (ending.signal == signal && g_terminal.ending == 0) g_terminal.ending = ending.status;
  }
  wake();
  errno = saved_errno;
}

void on_stop(int signal) {
  const int saved_errno = errno;
  give_back_terminal();
  raise_default(signal);
  // Continued, and SIGCONT has taken the terminal again; or, in a process group no shell
  // controls, the stop was discarded and the run simply goes on.
  set_handler(signal, on_stop);
  if (g_terminal.open && !g_terminal.taken) {
    take_terminal();
    want_redraw();
  }
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  if (g_terminal.open) take_terminal();  // a SIGSTOP may have let the shell change the modes
  want_redraw();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  want_redraw();
  errno = saved_errno;
}

SavedActions g_saved;

void give_back_at_exit() {
  give_back_terminal();
}

// Empties the wake-up pipe; true when a handler had written to it.
bool drain_wakes() {
  std::array<char, 64> drained{};
  bool any = false;
  while (::read(g_terminal.wake_read, drained.data(), drained.size()) > 0) any = true;
  return any;
}

}  // namespace

std::string streams_not_terminal(bool input_is_terminal, bool output_is_terminal) {
  if (!input_is_terminal && !output_is_terminal) {
    return "standard input and standard output are not a terminal";
  }
  if (!input_is_terminal) return "standard input is not a terminal";
  if (!output_is_terminal) return "standard output is not a terminal";
  return {};
}

std::unique_ptr<TerminalSession> TerminalSession::open(std::string& failure, bool plain) {
  const bool keyboard = ::isatty(g_terminal.in) != 0;
  failure = plain ? std::string() : streams_not_terminal(keyboard, ::isatty(g_terminal.out) != 0);
  if (!failure.empty()) return nullptr;
  g_terminal.keyboard = keyboard ? 1 : 0;
  if (keyboard && ::tcgetattr(g_terminal.in, &g_terminal.found) != 0) {
    failure = std::string("the terminal's settings cannot be read: ") + std::strerror(errno);
    return nullptr;
  }
  if (g_terminal.wake_read < 0) {
    std::array<int, 2> pipe_ends{};
    if (::pipe2(pipe_ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
      failure = std::string("no pipe for the terminal's signals: ") + std::strerror(errno);
      return nullptr;
    }
    g_terminal.wake_read = pipe_ends[0];
    g_terminal.wake_write = pipe_ends[1];
    std::atexit(give_back_at_exit);
  }
  g_terminal.raw = g_terminal.found;
  // Raw: every byte as it is typed, Ctrl+C and Ctrl+Z among them; nothing echoed or changed.
  ::cfmakeraw(&g_terminal.raw);
  g_terminal.raw.c_cc[VMIN] = 1;
  g_terminal.raw.c_cc[VTIME] = 0;
  // Plain lines end in a newline that the terminal's own output processing turns into one.
  g_terminal.plain = plain ? 1 : 0;
  if (plain) g_terminal.raw.c_oflag = g_terminal.found.c_oflag;

  g_terminal.redraw = 0;
  g_terminal.ending = 0;
  g_terminal.farewell_bytes = 0;
  g_terminal.open = 1;
  for (const int signal : kEndingSignals) g_saved.take(signal, on_ending_signal, true);
  for (const RunEndingSignal& ending : kRunEndingSignals) {
    g_saved.take(ending.signal, on_run_ending, true);
  }
  g_saved.take(SIGTSTP, on_stop, true);
  g_saved.take(SIGCONT, on_continue, false);
  g_saved.take(SIGWINCH, on_resize, false);
  take_terminal();
  return std::unique_ptr<TerminalSession>(new TerminalSession());
}

TerminalSession::~TerminalSession() {
  g_terminal.open = 0;
  give_back_terminal();
  for (const int signal : kEndingSignals) g_saved.give_back(signal);
  for (const RunEndingSignal& ending : kRunEndingSignals) g_saved.give_back(ending.signal);
  for (const int signal : kSessionSignals) g_saved.give_back(signal);
}

TerminalSize TerminalSession::size() const {
  winsize ws{};
  if (::ioctl(g_terminal.out, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

void TerminalSession::set_farewell(std::string_view bytes) {
  g_terminal.farewell_bytes = 0;  // never half of one, should a signal come meanwhile
  const std::size_t n = std::min(bytes.size(), g_terminal.farewell.size());
  std::copy_n(bytes.begin(), n, g_terminal.farewell.begin());
  g_terminal.farewell_bytes = static_cast<sig_atomic_t>(n);
}

void TerminalSession::write_frame(std::string_view bytes) {
  write_fully(g_terminal.out, bytes);
}

bool TerminalSession::has_keyboard() const {
  return g_terminal.keyboard != 0;
}

bool TerminalSession::read_input(std::string& bytes) {
  if (!g_terminal.keyboard) return true;
  std::array<char, 256> buffer{};
  for (;;) {
    pollfd p{g_terminal.in, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;
    if ((p.revents & POLLIN) == 0) return false;  // hung up or in error, nothing to read
    const ssize_t n = ::read(g_terminal.in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.append(buffer.data(), static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < buffer.size()) return true;
  }
}

void TerminalSession::wait(std::optional<HostClock::duration> timeout) {
  // Without a keyboard only the signals wake it: poll passes over a negative descriptor.
  const int in = g_terminal.keyboard ? g_terminal.in : -1;
  std::array<pollfd, 2> fds{{{in, POLLIN, 0}, {g_terminal.wake_read, POLLIN, 0}}};
  timespec left{};
  const timespec* limit = nullptr;
  if (timeout) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::max(*timeout, HostClock::duration::zero()))
                        .count();
    left.tv_sec = static_cast<std::time_t>(ns / 1'000'000'000);
    left.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    limit = &left;
  }
  // A wake-up since the last wait may not have been seen by the caller yet.
  if (drain_wakes()) return;
  ::ppoll(fds.data(), fds.size(), limit, nullptr);
}

std::function<void()> TerminalSession::waker() {
  return wake;
}

std::optional<std::uint8_t> TerminalSession::ended() const {
  if (g_terminal.ending == 0) return std::nullopt;
  return static_cast<std::uint8_t>(g_terminal.ending);
}

bool TerminalSession::take_redraw() {
  const bool wanted = g_terminal.redraw != 0;
  g_terminal.redraw = 0;
  return wanted;
}

void TerminalSession::suspend() {
  ::raise(SIGTSTP);
}

}  // namespace panel
