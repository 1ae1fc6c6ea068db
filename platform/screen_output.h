// One kind of output of display memory, whichever stand-in shows it: a window's presenter (the
// GPU's texture, the window surface), a terminal's canvas (braille, symbols, an image), the
// page's canvas. Each is one implementation of this face, and a new kind (a text canvas, a
// look) is one more.
//
// The host keeps, in a ShownPicture, what the output last showed of the bytes it watches, and
// when they differ it takes the rows that changed and hands them to draw:
//   ShownPicture shown(view, output.watched());
//   if (shown.any_changed() || output.settling()) output.draw({shown.take_changed(), whole, now});
// An output reads display memory through its ScreenView and never learns which display
// variant it serves; what it draws on (a renderer, the terminal's bytes, the page) is its host's.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>

#include "platform/screen_view.h"

namespace panel {

// The bytes watched in every row: bytes from first_byte on, in rows 0 to rows - 1.
struct WatchedBytes {
  std::size_t first_byte = 0;
  std::size_t bytes = 0;
  int rows = 0;
};

// Every byte of every row of view.
inline WatchedBytes every_byte(const ScreenView& view) {
  return {0, static_cast<std::size_t>(view.width + 7) / 8, view.height};
}

// What the output is to draw.
struct ScreenChange {
  std::span<const int> rows;  // the watched rows that differ from the last draw, top first
  // What the output showed may be gone (the first draw, a resize, uncovered, back from Ctrl+Z):
  // it shows all of the picture again, not only the rows that changed.
  bool whole = false;
  // The host's clock at the draw, a virtual one in the tests: what an output that settles by
  // itself (a fading glow) reckons its time by.
  std::chrono::steady_clock::time_point at{};
};

class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;

  // The bytes of display memory the output shows; asked once, before the first draw.
  virtual WatchedBytes watched() const = 0;
  // Brings the output up to the picture in display memory now.
  virtual void draw(const ScreenChange& change) = 0;
  // True while the output goes on changing with display memory standing still, as a glow that
  // fades: the host then draws again at its refresh, with no rows changed, until it settles.
  virtual bool settling() const { return false; }
};

}  // namespace panel
