// What the screen last showed of display memory, to find what has changed since: the picture
// loop keeps one of what its output watches (the whole picture for the window, the drawing area
// for the terminal's braille).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/screen_output.h"
#include "platform/screen_view.h"

namespace panel {

class ShownPicture {
 public:
  // Every byte of every row of view.
  explicit ShownPicture(const ScreenView& view);
  // Only watched, which lies inside view's rows.
  ShownPicture(const ScreenView& view, WatchedBytes watched);

  // True when some watched row differs from what was last shown.
  bool any_changed() const;
  // The watched rows that differ, top first, each now taken as shown. Take them, then draw
  // them from display memory as it is after the call. Two orders leave a stale screen: rows
  // drawn from a copy of memory made before the call (a row the program changed in between
  // counts as shown, but its old bytes are on the screen), and rows taken but not drawn, as
  // when a frame is dropped, unless forget() is called for it.
  std::vector<int> take_changed();
  // Forgets what was shown, so that every row counts as changed.
  void forget() { forgotten_ = true; }

 private:
  const std::uint8_t* now_at(int y) const;
  std::uint8_t* shown_at(int y);
  const std::uint8_t* shown_at(int y) const;

  ScreenView view_;
  WatchedBytes watched_;
  std::vector<std::uint8_t> shown_;
  bool forgotten_ = true;
};

}  // namespace panel
