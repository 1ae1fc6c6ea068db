// What a real-time stand-in (a window, a terminal, the page) gives the run: the loop that puts
// display memory on its output, the keyboard, and a way to sleep that keeps both alive.
#pragma once

#include <functional>

#include "platform/program_stage.h"
#include "platform/realtime/picture_loop.h"
#include "platform/realtime/tick_clock.h"
#include "platform/realtime/type_ahead.h"

namespace panel {

class RealtimeHost {
 public:
  virtual ~RealtimeHost() = default;

  // Display memory on the host's output, drawn at most once a refresh of its display.
  virtual PictureLoop& picture() = 0;

  // Takes the input that is waiting, without sleeping: codes the program can read go into keys.
  // Throws RunEnded when the user ends the program (a closed window, Ctrl+C).
  virtual void poll_input(TypeAhead& keys) = 0;
  // Like poll_input, but sleeps first until input arrives or the deadline has passed; may
  // return early for input that gives no key.
  virtual void wait_input(HostClock::time_point deadline, TypeAhead& keys) = 0;

  // Where the run now stands, as far as the keys tell, for a host that shows which keys it
  // takes; called when it changes.
  virtual void stage_changed(ProgramStage) {}

  // A call that makes wait_input return early, safe from any thread (a cue from show control
  // has come); none where the host cannot be woken.
  virtual std::function<void()> waker() { return {}; }

  // The one clock that the run and the host read: the machine's steady clock, the browser's on
  // the page (whose module then carries none of the C++ library's clock), a virtual one in a
  // test.
  virtual HostClock::time_point now() const = 0;
};

}  // namespace panel
