#include "platform/terminal/canvases/braille_canvas.h"

#include <cassert>
#include <utility>

#include "platform/terminal/canvases/frame_writer.h"

namespace panel {

BrailleCanvas::BrailleCanvas(ScreenView screen, Phosphor phosphor)
    : screen_(std::move(screen)), phosphor_(phosphor) {
  assert(screen_.width >= kAreaLeft + kCellColumns * kCellWidth);
}

WatchedBytes BrailleCanvas::watched() const {
  return {kAreaLeft / 8, kCellColumns * kCellWidth / 8, kCellRows * kCellHeight};
}

void BrailleCanvas::draw_picture(const ScreenChange& change) {
  std::string& out = frame();
  const TerminalSize size = terminal_size();
  int done = -1;  // the last cell row worked out
  for (const int y : change.rows) {
    const int cell_row = y / kCellHeight;
    if (cell_row == done) continue;
    for (int column = 0; column < kCellColumns; ++column) {
      cells_[static_cast<std::size_t>(cell_row) * kCellColumns + static_cast<std::size_t>(column)] =
          cell_dots(screen_, column, cell_row);
    }
    done = cell_row;
  }
  if (!picture_fits(size.columns, size.rows)) {
    // The run goes on underneath; the picture comes back whole once the terminal is larger.
    if (change.whole) append_size_message(out, phosphor_, size.columns, size.rows);
    return;
  }
  if (change.whole) {
    append_clear_screen(out, phosphor_);
    shown_.fill(0);
  }
  append_cell_changes(out, shown_, cells_, centred_origin(size.columns, size.rows));
  shown_ = cells_;
}

std::optional<int> BrailleCanvas::row_below(TerminalSize size) const {
  if (!picture_fits(size.columns, size.rows)) {
    // The last row, where the message centred above leaves it free.
    const int last = size.rows - 1;
    if (last < size_message_end(size.rows)) return std::nullopt;
    return last;
  }
  const int below = centred_origin(size.columns, size.rows).row + kCellRows;
  if (below >= size.rows) return std::nullopt;
  return below;
}

}  // namespace panel
