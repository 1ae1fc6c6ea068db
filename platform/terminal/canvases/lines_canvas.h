// The run for a screen reader or a log: each change of what the screen says as one plain
// sentence on a line of its own, with no cursor movement and no escape sequence. The canvas
// follows the run itself, told as the program waits for a key or for the clock and as it takes
// a key: a walk played from a script is said step by step, as one typed is, and a key that
// changed nothing is answered. What it says, and how seldom while firing: spoken_run.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/readout/spoken_run.h"
#include "platform/run_observer.h"
#include "platform/terminal/canvases/terminal_canvas.h"

namespace panel {

class LinesCanvas final : public TerminalCanvas, public RunObserver {
 public:
  explicit LinesCanvas(ReadingSource& source);

  WatchedBytes watched() const override;
  // The keys are said as sentences, after what the screen shows at the same moment.
  void stage_changed(ProgramStage stage) override { spoken_.stage_changed(stage); }
  bool settling() const override { return spoken_.keys_due(); }

  void key_taken(std::uint8_t code, std::uint64_t tick) override;
  void picture_at(std::uint64_t tick) override;
  void run_ended(std::uint64_t tick) override;

 private:
  // Between the run's own moments: the screen as a whole after a resize or Ctrl+Z, and what a
  // pause of the program's shows (the end's cool-down, where the clock does not move).
  void draw_picture(const ScreenChange& change) override;

  void say(const std::vector<std::string>& sentences);

  ReadingSource& source_;
  SpokenRun spoken_;
  std::uint64_t tick_ = 0;  // the run's, at its last moment
  bool drawn_ = false;      // the first draw, whole as every first one is, repeats nothing
};

}  // namespace panel
