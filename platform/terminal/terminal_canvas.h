// One kind of terminal output: braille cells, libchafa's symbols, or an image in the
// terminal's own graphics protocol. The host watches display memory and asks the canvas for
// the bytes that bring the screen up to date.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/realtime/shown_picture.h"
#include "platform/terminal/terminal_port.h"

namespace panel {

class TerminalCanvas {
 public:
  virtual ~TerminalCanvas() = default;

  // The bytes of display memory this canvas shows.
  virtual WatchedBytes watched() const = 0;
  // Appends what turns the screen into the picture in display memory now. whole: the screen
  // holds nothing of ours (first frame, resize, back from Ctrl+Z), size is the terminal's;
  // changed_rows: the watched rows that differ from the last frame, top first.
  virtual void draw(std::string& out, bool whole, TerminalSize size,
                    std::span<const int> changed_rows) = 0;
  // The terminal's row just below the picture as the last draw left it, free for a line of
  // text; nothing when the picture leaves no row under it.
  virtual std::optional<int> row_below(TerminalSize /*size*/) const { return std::nullopt; }
  // Ends an image cut short and wipes what the protocol leaves behind; written by every way
  // out, from a signal handler too, so it is a constant.
  virtual std::string_view farewell() const { return {}; }
};

}  // namespace panel
