// One kind of output of display memory, whichever stand-in shows it: a window's presenter (the
// GPU's texture, the window surface), a terminal's canvas (braille, symbols, an image), the
// page's canvas. Each is one implementation of this face, and a new kind (a text canvas, a
// look) is one more.
//
// One loop drives every output (PictureLoop, platform/realtime/picture_loop.h): it keeps what
// the output last showed of the bytes it watches, and when they differ, or the output is still
// settling, it fits the output and hands it the rows that changed. An output reads display
// memory through its ScreenView and never learns which display variant it serves; what it
// draws on (a renderer, the terminal's bytes, the page) is its host's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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

// What an output found of what it draws on, just before a draw.
enum class OutputFit : std::uint8_t {
  Same,    // as at the last draw
  Anew,    // laid out afresh (a new size, new textures): it holds nothing of the picture yet
  Unable,  // nothing can be drawn now; the rows wait for a later draw
};

class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;

  // The bytes of display memory the output shows; asked once, before the first draw.
  virtual WatchedBytes watched() const = 0;
  // Follows the size of what it draws on; asked before each draw.
  virtual OutputFit fit() { return OutputFit::Same; }
  // Brings the output up to the picture in display memory now.
  virtual void draw(const ScreenChange& change) = 0;
  // True while the output has more to show with display memory standing still, as a glow that
  // fades: it is then drawn again at the next refresh, with no rows changed, until it settles.
  virtual bool settling() const { return false; }
};

}  // namespace panel
