#include "platform/terminal/canvases/terminal_canvas.h"

#include "platform/terminal/canvases/frame_writer.h"

namespace panel {

void TerminalCanvas::aim(TerminalPort& terminal) {
  terminal_ = &terminal;
  terminal.set_farewell(farewell());
}

void TerminalCanvas::show_line(std::string_view line) {
  if (line == line_) return;
  line_ = line;
  line_new_ = true;
}

void TerminalCanvas::draw(const ScreenChange& change) {
  frame_.clear();
  if (change.whole) size_ = terminal_->size();
  draw_picture(change);
  if ((change.whole || line_new_) && !line_.empty()) {
    if (const std::optional<int> below = row_below(size_)) {
      append_text_line(frame_, line_, size_.columns, *below);
    }
  }
  line_new_ = false;
  if (!frame_.empty()) terminal_->write_frame(frame_);
}

}  // namespace panel
