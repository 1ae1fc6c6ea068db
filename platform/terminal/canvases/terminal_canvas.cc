/*
 * Builds each frame in one buffer, the derived canvas's picture first and the key line after it,
 * and writes it to the terminal in one go. aim() has to come before the first draw, which uses the
 * terminal it stores.
 */
#include "platform/terminal/canvases/terminal_canvas.h"

#include <utility>

#include "platform/terminal/canvases/frame_writer.h"

namespace panel {

void TerminalCanvas::aim(TerminalPort& terminal) {
  terminal_ = &terminal;
  terminal.set_farewell(farewell());
}

std::string terminal_key_line(ProgramStage stage) {
  return std::string(stage_keys(stage)) + "; " + std::string(kTerminalQuitKeys);
}

void TerminalCanvas::stage_changed(ProgramStage stage) {
  std::string line = terminal_key_line(stage);
  if (line == line_) return;
  line_ = std::move(line);
  line_new_ = true;
}

void TerminalCanvas::write_now() {
  if (!frame_.empty()) terminal_->write_frame(frame_);
  frame_.clear();  // a canvas's own writes between draws start from nothing
}

void TerminalCanvas::draw(const ScreenChange& change) {
  frame_.clear();
  // Between whole draws the size stays the one the picture was fitted to.
  if (change.whole) size_ = terminal_->size();
  draw_picture(change);
  if ((change.whole || line_new_) && !line_.empty()) {
    // Asked only after draw_picture, which may have moved the picture's bottom edge.
    if (const std::optional<int> below = row_below(size_)) {
      append_text_line(frame_, line_, size_.columns, *below);
    }
  }
  line_new_ = false;
  write_now();
}

}  // namespace panel
