/*
 * Puts the run into sentences: spoken_ picks them from the source's present reading, and say adds
 * them to the frame. The run's own moments write the frame out at once, whereas draw_picture just
 * fills it.
 */
#include "platform/terminal/canvases/lines_canvas.h"

#include "platform/terminal/canvases/picture_fit.h"

namespace panel {

LinesCanvas::LinesCanvas(ReadingSource& source)
    : source_(source), spoken_(source.words(), std::string(kTerminalQuitKeys)) {}

WatchedBytes LinesCanvas::watched() const {
  return drawing_area_bytes();  // where every part the reading reads lies
}

void LinesCanvas::key_taken(std::uint8_t /*code*/, std::uint64_t tick) {
  // Kept for draw_picture, which is given no tick.
  tick_ = tick;
  spoken_.key_taken();
}

void LinesCanvas::picture_at(std::uint64_t tick) {
  tick_ = tick;
  say(spoken_.look(source_.reading_now(), tick));
  write_now();
}

void LinesCanvas::run_ended(std::uint64_t tick) {
  tick_ = tick;
  say(spoken_.ended(source_.reading_now(), tick));
  write_now();
}

void LinesCanvas::draw_picture(const ScreenChange& change) {
  const ScreenReading& now = source_.reading_now();
  // The whole screen is repeated only once something has been drawn; the first draw goes through
  // look.
  say(change.whole && drawn_ ? spoken_.whole(now, tick_) : spoken_.look(now, tick_));
  drawn_ = true;
}

void LinesCanvas::say(const std::vector<std::string>& sentences) {
  for (const std::string& sentence : sentences) {
    frame() += sentence;
    frame() += "\n";
  }
}

}  // namespace panel
