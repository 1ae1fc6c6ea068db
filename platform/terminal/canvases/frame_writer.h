// What goes to the terminal for one frame: the cells that changed since the last one, or the
// whole picture after the screen was cleared, or the message of a terminal too small for it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/phosphor.h"
#include "platform/terminal/canvases/braille_cells.h"

namespace panel {

// Where the top-left cell of the picture sits on the terminal, counted from 0.
struct CellOrigin {
  int column = 0;
  int row = 0;
};

// The characters and cursor moves that turn the cells shown into next. Unchanged cells
// between two changes in a row are written again when that is shorter than moving past them.
void append_cell_changes(std::string& out, const CellGrid& shown, const CellGrid& next,
                         CellOrigin origin);

// The same for cells of any characters, columns a row, the top-left one at origin.
void append_symbol_changes(std::string& out, std::span<const char32_t> shown,
                           std::span<const char32_t> next, int columns, CellOrigin origin);

// Cursor to a cell counted from 0.
void append_move_to(std::string& out, int column, int row);

// A character as UTF-8.
void append_utf8(std::string& out, char32_t c);

// Lit dots in the phosphor's colour on black, then a cleared screen in those colours.
void append_clear_screen(std::string& out, Phosphor phosphor);

// A cleared screen with the size the picture needs, the size there is and the graphics that
// fits, centred on kSizeMessageLines rows.
inline constexpr int kSizeMessageLines = 4;
void append_size_message(std::string& out, Phosphor phosphor, int columns, int rows);
// The first row below that message on a terminal of rows rows.
int size_message_end(int rows);

// A line of text alone on the terminal's row, centred in its columns and cut to them.
void append_text_line(std::string& out, std::string_view text, int columns, int row);

// Whether a terminal of this size holds the whole picture.
constexpr bool picture_fits(int columns, int rows) {
  return columns >= kCellColumns && rows >= kCellRows;
}

// The picture centred in a terminal that holds it.
constexpr CellOrigin centred_origin(int columns, int rows) {
  return {(columns - kCellColumns) / 2, (rows - kCellRows) / 2};
}

}  // namespace panel
