// The signals that would end or stop the program (Ctrl+C, SIGTERM, a hang-up, SIGQUIT,
// Ctrl+Z), held while the outputs are written, so that no temporary file is left and no
// output stops half-way. Each then acts as it would have, once the last one is in place; one
// the program was started with ignored stays ignored. A write to a closed pipe meanwhile is
// an error the writer reports rather than a silent death.
#pragma once

#include <signal.h>

namespace panel {

class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
  struct sigaction pipe_before_ {};
};

// The held signals that end the program (not the stop), among those waiting; 0 for none.
int held_ending_signal();
// Those signals, for a wait that must give up when one of them comes.
sigset_t ending_signals();

}  // namespace panel
