#include "platform/writing/ending_signals_held.h"

#include <array>

namespace panel {
namespace {

constexpr std::array kEnding{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

bool ignored(int signal) {
  struct sigaction action {};
  ::sigaction(signal, nullptr, &action);
  return action.sa_handler == SIG_IGN;
}

}  // namespace

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEnding) {
    // A blocked signal is kept even when ignored; it must not pass for one that ends the run.
    if (!ignored(signal)) sigaddset(&set, signal);
  }
  return set;
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t held = ending_signals();
  if (!ignored(SIGTSTP)) sigaddset(&held, SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &held, &before_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &pipe_before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  ::sigaction(SIGPIPE, &pipe_before_, nullptr);
  ::sigprocmask(SIG_SETMASK, &before_, nullptr);  // what waited is delivered now
}

int held_ending_signal() {
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  sigset_t blocked;
  ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
  for (const int signal : kEnding) {
    if (sigismember(&pending, signal) == 1 && sigismember(&blocked, signal) == 1 &&
        !ignored(signal)) {
      return signal;
    }
  }
  return 0;
}

}  // namespace panel
