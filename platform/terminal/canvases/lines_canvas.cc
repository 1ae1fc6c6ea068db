#include "platform/terminal/canvases/lines_canvas.h"

namespace panel {

WatchedBytes LinesCanvas::watched() const {
  return {64 / 8, 512 / 8, 256};  // the drawing area, where every part the reading reads lies
}

void LinesCanvas::say(const std::vector<Sentence>& sentences) {
  const Clock::time_point now = Clock::now();
  for (const Sentence& s : sentences) {
    if (s.kind == SentenceKind::Progress) {
      if (!progress_due(last_progress_, now)) continue;
      last_progress_ = now;
    }
    if (s.kind == SentenceKind::Start) last_progress_ = now;
    frame() += s.text;
    frame() += "\n";
  }
}

void LinesCanvas::draw_picture(const ScreenChange& change) {
  const ScreenReading& now = source_.reading_now();
  if (!said_ || change.whole) {
    // The first look, or back from Ctrl+Z or a resize: the screen as a whole.
    say(reading_summary(now, source_.words()));
  } else if (*said_ != now) {
    say(reading_sentences(*said_, now, source_.words()));
  }
  said_ = now;
}

}  // namespace panel
