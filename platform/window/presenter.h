// One way of putting the picture in the window. Each is told which picture rows changed and
// works out only what lies under them.
#pragma once

#include <string_view>
#include <vector>

#include "platform/realtime/shown_picture.h"
#include "platform/realtime/tick_clock.h"

namespace panel {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Follows the window's drawable size (larger than the window's on a HiDPI screen); when it
  // changed, shown is forgotten so that every row is drawn again. False when nothing can draw.
  virtual bool fit(ShownPicture& shown) = 0;
  // Draws the picture rows given, top first, and shows them as they are at the time given;
  // whole shows the entire window again, as after it was uncovered.
  virtual void present(const std::vector<int>& changed, bool whole, HostClock::time_point at) = 0;
  // True while the picture still changes on the screen though memory does not, as a trail
  // fades on the tube: it is presented again at the next refresh.
  virtual bool fading() const { return false; }
  // The window changed in a way that may have lost what it held (its size, its device).
  virtual void lost() = 0;
  // For the figures and the tests: "gpu" or "surface".
  virtual std::string_view name() const = 0;
};

}  // namespace panel
