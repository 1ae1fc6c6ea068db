/*
 * Paces the drawing of changed rows: show decides whether the time has come, and draw fits the
 * output and hands them over.
 */
#include "platform/realtime/picture_loop.h"

#include <algorithm>
#include <utility>

namespace panel {

PictureLoop::PictureLoop(const ScreenView& view, ScreenOutput& output, Clock clock,
                         HostClock::duration refresh)
    : shown_(view, output.watched()),
      output_(output),
      clock_(std::move(clock)),
      refresh_(refresh) {}

bool PictureLoop::show(HostClock::time_point now, HostClock::time_point& wake) {
  if (!due()) return false;
  if (now < next_slot()) {
    wake = std::min(wake, next_slot());  // the change goes up at the next refresh
    return false;
  }
  draw();
  // Read again after drawing, so the next refresh is counted from the draw's end.
  last_shown_ = clock_();
  return true;
}

void PictureLoop::draw() {
  const OutputFit fit = output_.fit();
  // Leaves before the changes are taken, so they stay due.
  if (fit == OutputFit::Unable) return;
  if (fit == OutputFit::Anew) forget();
  output_.draw({shown_.take_changed(), std::exchange(whole_, false), clock_()});
}

}  // namespace panel
