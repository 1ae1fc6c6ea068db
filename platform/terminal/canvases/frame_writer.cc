/*
 * Builds the bytes that bring a terminal from one picture to the next, appending them to a string
 * the caller owns and sends. Both kinds of cells go through append_changes, which is given a pair
 * of functions: one counts the bytes of a cell, the other writes them, and the two have to agree.
 * Positions are counted from 0 throughout and become the terminal's own only in append_move_to.
 * The comparison holds only while the terminal really shows what the caller passes as shown, so a
 * cleared screen calls for blank cells there.
 */
#include "platform/terminal/canvases/frame_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/terminal/terminal_codes.h"

namespace panel {
namespace {

// The length of what append_forward writes: three bytes without a number, then one more for each
// digit. A step of 12 takes 5.
std::size_t forward_bytes(int n) {
  return n == 1 ? 3 : n < 10 ? 4 : n < 100 ? 5 : 6;
}

void append_forward(std::string& out, int n) {
  out += kCsi;
  // A missing count means one column, which saves a byte.
  if (n > 1) out += std::to_string(n);
  out += kCursorForwardFinal;
}

void append_colors(std::string& out, Phosphor phosphor) {
  const Rgb lit = lit_color(phosphor);
  out += kCsi;
  out += kLitOnBlackLead;
  out += std::to_string(lit.r) + ';' + std::to_string(lit.g) + ';' + std::to_string(lit.b);
  out += kBlackBackground;
  out += kColoursFinal;
}

// Has to give the length append_utf8 writes, or append_changes would choose the longer way.
std::size_t utf8_bytes(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

// The terminal counts from 1 and takes the row first: column 4, row 0 is sent as 1;5.
void append_move_to(std::string& out, int column, int row) {
  out += kCsi;
  out += std::to_string(row + 1) + ';' + std::to_string(column + 1);
  out += kCursorToFinal;
}

// The lead byte tells the length and each later byte carries six bits: U+28FF becomes E2 A3 BF.
void append_utf8(std::string& out, char32_t c) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (c < 0x80) {
    out += byte(c);
  } else if (c < 0x800) {
    out += byte(0xC0 | c >> 6);
    out += byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += byte(0xE0 | c >> 12);
    out += byte(0x80 | (c >> 6 & 0x3F));
    out += byte(0x80 | (c & 0x3F));
  } else {
    out += byte(0xF0 | c >> 18);
    out += byte(0x80 | (c >> 12 & 0x3F));
    out += byte(0x80 | (c >> 6 & 0x3F));
    out += byte(0x80 | (c & 0x3F));
  }
}

namespace {

// Writes the cells of next that differ from shown, row by row. Between two changes in a row
// the cursor either steps forward or writes the unchanged cells again, whichever is shorter.
template <typename Cells, typename Bytes, typename Append>
void append_changes(std::string& out, const Cells& shown, const Cells& next, int columns, int rows,
                    CellOrigin origin, Bytes bytes_of, Append append) {
  for (int row = 0; row < rows; ++row) {
    const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
    int cursor = -1;  // the cell column the cursor stands on, while it is in this row
    for (int column = 0; column < columns; ++column) {
      const std::size_t i = first + static_cast<std::size_t>(column);
      if (shown[i] == next[i]) continue;
      // The first change in a row needs a full move, as the cursor may stand anywhere. Rows
      // without changes write nothing.
      if (cursor < 0) {
        append_move_to(out, origin.column + column, origin.row + row);
      } else if (column > cursor) {
        std::size_t again = 0;
        // Takes the bytes from next, which equals shown between two changes. Five blank braille
        // cells cost 5 bytes against 4 for a step, so the cursor steps; one dotted cell costs 3
        // against 3, and a tie is written again.
        for (int c = cursor; c < column; ++c) again += bytes_of(next[first + std::size_t(c)]);
        const int gap = column - cursor;
        if (again <= forward_bytes(gap)) {
          for (int c = cursor; c < column; ++c) append(out, next[first + std::size_t(c)]);
        } else {
          append_forward(out, gap);
        }
      }
      append(out, next[i]);
      // Counts on every character taking exactly one column.
      cursor = column + 1;
    }
  }
}

}  // namespace

void append_symbol_changes(std::string& out, std::span<const char32_t> shown,
                           std::span<const char32_t> next, int columns, CellOrigin origin) {
  // A width of 0 or less gives no rows, which also avoids dividing by zero. shown must be at least
  // as long as next.
  const int rows = columns > 0 ? static_cast<int>(next.size()) / columns : 0;
  append_changes(out, shown, next, columns, rows, origin, utf8_bytes, append_utf8);
}

void append_cell_changes(std::string& out, const CellGrid& shown, const CellGrid& next,
                         CellOrigin origin) {
  append_changes(out, shown, next, kCellColumns, kCellRows, origin, cell_bytes, append_cell);
}

void append_text_line(std::string& out, std::string_view text, int columns, int row) {
  append_move_to(out, 0, row);
  out += kClearLine;
  // A negative width would turn into a huge unsigned one and cut nothing.
  const auto width = static_cast<std::size_t>(std::max(columns, 0));
  if (text.size() > width) text = text.substr(0, width);
  // Each byte counts as one column: 20 bytes in 80 columns start at column 30.
  append_move_to(out, (columns - static_cast<int>(text.size())) / 2, row);
  out += text;
}

void append_clear_screen(std::string& out, Phosphor phosphor) {
  // The colours go first, so that the clearing fills the screen with the black background.
  append_colors(out, phosphor);
  out += kClearScreen;
}

int size_message_end(int rows) {
  // On 24 rows the message starts at row 10 and ends before row 14; on 2 rows it starts at 0 and
  // the result is 4, past the last row.
  return std::max(0, (rows - kSizeMessageLines) / 2) + kSizeMessageLines;
}

void append_size_message(std::string& out, Phosphor phosphor, int columns, int rows) {
  const std::string needed = "The display needs " + std::to_string(kCellColumns) + " \u00d7 " +
                             std::to_string(kCellRows) + " characters;";
  const std::string there =
      "this terminal has " + std::to_string(columns) + " \u00d7 " + std::to_string(rows) + ".";
  const std::array<std::string_view, kSizeMessageLines> lines{
      needed, there, "Enlarge the window or make the font smaller,",
      "or run with --graphics text, which fits any terminal."};

  append_clear_screen(out, phosphor);
  const int top = size_message_end(rows) - kSizeMessageLines;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Counts characters, not bytes: the × in the first two lines takes two bytes but one column,
    // and would push them off centre.
    const auto width = static_cast<int>(decode_utf8(lines[k]).size());
    append_move_to(out, std::max(0, (columns - width) / 2), top + static_cast<int>(k));
    out += lines[k];
  }
}

}  // namespace panel
