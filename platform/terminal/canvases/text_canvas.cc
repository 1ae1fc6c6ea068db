#include "platform/terminal/canvases/text_canvas.h"

#include "platform/terminal/canvases/frame_writer.h"
#include "platform/terminal/canvases/picture_fit.h"
#include "platform/terminal/terminal_codes.h"

namespace panel {
namespace {

// The cells that differ, each run of them after one cursor move, reverse video switched only
// where it changes.
void append_grid_changes(std::string& out, const TextGrid& shown, const TextGrid& next) {
  bool inverse = false;
  for (int row = 0; row < next.rows(); ++row) {
    int cursor = -1;  // the column the cursor stands at in this row, if known
    for (int column = 0; column < next.columns(); ++column) {
      const TextCell& cell = next.at(column, row);
      if (cell == shown.at(column, row)) continue;
      if (cursor != column) append_move_to(out, column, row);
      if (cell.inverse != inverse) {
        out += cell.inverse ? kInverse : kNoInverse;
        inverse = cell.inverse;
      }
      append_utf8(out, cell.ch);
      cursor = column + 1;
    }
  }
  if (inverse) out += kNoInverse;
}

}  // namespace

WatchedBytes TextCanvas::watched() const {
  return drawing_area_bytes();
}

void TextCanvas::draw_picture(const ScreenChange& change) {
  const TerminalSize size = terminal_size();
  const int rows = size.rows > 1 ? size.rows - 1 : size.rows;
  TextGrid next = lay_out_panel(source_.reading_now(), source_.words(), size.columns, rows);
  std::string& out = frame();
  if (change.whole || !shown_ || shown_->columns() != next.columns() ||
      shown_->rows() != next.rows()) {
    append_clear_screen(out, phosphor_);
    shown_.emplace(next.columns(), next.rows());
  }
  append_grid_changes(out, *shown_, next);
  shown_ = std::move(next);
}

std::optional<int> TextCanvas::row_below(TerminalSize size) const {
  if (size.rows < 2) return std::nullopt;
  return size.rows - 1;
}

}  // namespace panel
