// Cues from outside the keyboard (a show-control desk): a key pressed now, a script played from
// now, or the run started again at the state after a script. They come on another thread; the
// run takes them between two looks at the keyboard.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/key_script/key_script.h"

namespace panel {

struct Cue {
  enum class Kind : std::uint8_t { Key, Keys, StartAt };
  Kind kind = Kind::Key;
  std::uint8_t code = 0;  // Key
  KeyScript script;       // Keys, StartAt
};

class CueSource {
 public:
  virtual ~CueSource() = default;
  // wake may be called from any thread, and makes the host's wait return; a source calls it
  // when a cue comes to an empty queue. Given by the run, on its thread.
  virtual void wake_with(std::function<void()> wake) = 0;
  // The cues come since the last call, in order; on the run's thread.
  virtual void take(std::vector<Cue>& into) = 0;
};

// Thrown out of the program by a StartAt cue: the run starts again there.
struct CueStartAt {
  KeyScript script;
};

}  // namespace panel
