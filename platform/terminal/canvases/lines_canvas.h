// The run for a screen reader or a log: each change of what the screen says as one plain
// sentence on a line of its own, with no cursor movement and no escape sequence. While the
// weapon fires, the counters are said at most once every few seconds, as a reader cannot
// speak eighteen numbers a second; the start, the stop and the warning are always said.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/readout/reading_sentences.h"
#include "platform/terminal/canvases/terminal_canvas.h"

namespace panel {

// How often the counters are said while firing.
inline constexpr std::chrono::seconds kProgressEvery{3};

class LinesCanvas final : public TerminalCanvas {
 public:
  using Clock = std::chrono::steady_clock;
  explicit LinesCanvas(ReadingSource& source) : source_(source) {}

  WatchedBytes watched() const override;
  // No line is kept for the keys: they are said as sentences.

  // Whether a progress sentence is due at now, the last one said at last.
  static bool progress_due(std::optional<Clock::time_point> last, Clock::time_point now) {
    return !last || now - *last >= kProgressEvery;
  }

 private:
  void draw_picture(const ScreenChange& change) override;

  void say(const std::vector<Sentence>& sentences);

  ReadingSource& source_;
  std::optional<ScreenReading> said_;
  std::optional<Clock::time_point> last_progress_;
};

}  // namespace panel
