// One kind of terminal output: braille cells, libchafa's symbols, or an image in the
// terminal's own graphics protocol. A screen output whose picture is bytes for the terminal:
// the host aims it at the frame it writes and the terminal's size, then asks it to draw.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/screen_output.h"
#include "platform/terminal/session/terminal_port.h"

namespace panel {

class TerminalCanvas : public ScreenOutput {
 public:
  // The draws that follow append to out what turns the terminal's screen into the picture in
  // display memory; size is the terminal's. A whole draw finds a screen that holds nothing of
  // ours (the first frame, a resize, back from Ctrl+Z).
  void aim(std::string& out, TerminalSize size) {
    out_ = &out;
    size_ = size;
  }

  // The terminal's row just below the picture as the last draw left it, free for a line of
  // text; nothing when the picture leaves no row under it.
  virtual std::optional<int> row_below(TerminalSize /*size*/) const { return std::nullopt; }
  // Ends an image cut short and wipes what the protocol leaves behind; written by every way
  // out, from a signal handler too, so it is a constant.
  virtual std::string_view farewell() const { return {}; }

 protected:
  std::string& frame() const { return *out_; }
  TerminalSize terminal_size() const { return size_; }

 private:
  std::string* out_ = nullptr;
  TerminalSize size_{};
};

}  // namespace panel
