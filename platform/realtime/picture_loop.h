// The one loop that puts display memory on a screen output, whichever host shows it: it keeps
// what the output last showed, and while watched rows differ, a whole draw is owed or the output
// is settling, it hands the output the rows that changed, at most once a refresh. A host gives
// it its output and its clock, and says what its input heard: the output uncovered or resized
// (show_whole), or what it held lost (forget).
#pragma once

#include <functional>

#include "platform/realtime/shown_picture.h"
#include "platform/realtime/tick_clock.h"
#include "platform/screen_output.h"
#include "platform/screen_view.h"

namespace panel {

class PictureLoop {
 public:
  using Clock = std::function<HostClock::time_point()>;

  PictureLoop(const ScreenView& view, ScreenOutput& output, Clock clock,
              HostClock::duration refresh = kRefresh);

  // True when a draw would change what the output shows.
  bool due() const { return whole_ || shown_.any_changed() || output_.settling(); }
  // Due, and a refresh gone by since the last draw that show made.
  bool ready(HostClock::time_point now) const { return now >= next_slot() && due(); }
  // At now: draws when ready, and says so. A draw that is due but early brings wake forward to
  // the refresh it waits for.
  bool show(HostClock::time_point now, HostClock::time_point& wake);
  // Draws now, whatever the refresh: the output fitted first, then the rows that changed (all
  // of them once forgotten), whole when a whole draw is owed.
  void draw();

  // What the output showed may be gone (the window uncovered, resized, its strip changed): the
  // next draw is whole.
  void show_whole() { whole_ = true; }
  // What the output held is lost (a device reset): every row goes up again, whole.
  void forget() {
    shown_.forget();
    whole_ = true;
  }
  HostClock::duration refresh() const { return refresh_; }

 private:
  HostClock::time_point next_slot() const { return last_shown_ + refresh_; }

  ShownPicture shown_;
  ScreenOutput& output_;
  Clock clock_;
  HostClock::duration refresh_;
  bool whole_ = true;  // the first draw finds nothing of ours
  HostClock::time_point last_shown_ = HostClock::time_point::min();
};

}  // namespace panel
