/*
 * Turns a screen reading and its words into a grid of characters. lay_out_panel picks the form:
 * one centred sentence for a blank or unknown screen, the framed panel where the grid is large
 * enough, otherwise plain lines with a closing note. The helpers share no state but the TextGrid
 * they are handed, and they draw straight into it. A later write replaces an earlier one, glyph
 * and reverse video together, so the order of drawing decides what shows where parts meet.
 */
#include "platform/terminal/canvases/text_panel.h"

#include <algorithm>
#include <array>

namespace panel {
namespace {

// clang-format off
// Counter digits three cells wide: three rows of half blocks, or five of full blocks where
// the terminal has the rows. Index 10 is a blank cell, 11 an unreadable one.
constexpr std::array<std::array<std::string_view, 3>, 12> kSmallDigits{{
    {"█▀█", "█ █", "▀▀▀"},  // 0
    {"▀█ ", " █ ", "▀▀▀"},  // 1
    {"▀▀█", "█▀▀", "▀▀▀"},  // 2
    {"▀▀█", " ▀█", "▀▀▀"},  // 3
    {"█ █", "▀▀█", "  ▀"},  // 4
    {"█▀▀", "▀▀█", "▀▀▀"},  // 5
    {"█▀▀", "█▀█", "▀▀▀"},  // 6
    {"▀▀█", "  █", "  ▀"},  // 7
    {"█▀█", "█▀█", "▀▀▀"},  // 8
    {"█▀█", "▀▀█", "▀▀▀"},  // 9
    {"   ", "   ", "   "},  // blank
    {"▀▀█", " ▀ ", " ▀ "},  // unreadable
}};
// The rows of a cell must keep the same index order as kSmallDigits, since digit_index serves both
// tables. Each string is kDigitWidth characters wide, blanks included.
constexpr std::array<std::array<std::string_view, 5>, 12> kLargeDigits{{
    {"███", "█ █", "█ █", "█ █", "███"},  // 0
    {" █ ", "██ ", " █ ", " █ ", "███"},  // 1
    {"███", "  █", "███", "█  ", "███"},  // 2
    {"███", "  █", " ██", "  █", "███"},  // 3
    {"█ █", "█ █", "███", "  █", "  █"},  // 4
    {"███", "█  ", "███", "  █", "███"},  // 5
    {"███", "█  ", "███", "█ █", "███"},  // 6
    {"███", "  █", "  █", "  █", "  █"},  // 7
    {"███", "█ █", "███", "█ █", "███"},  // 8
    {"███", "█ █", "███", "  █", "███"},  // 9
    {"   ", "   ", "   ", "   ", "   "},  // blank
    {"███", "  █", " ██", "   ", " █ "},  // unreadable
}};
// A gauge's top cell, by the eighths of it that are lit.
constexpr std::array<char32_t, 9> kEighths{U' ', U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█'};
// clang-format on

constexpr int kDigitWidth = 3;
constexpr int kBarWidth = 2;

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "▀█ " is seven
// bytes but three columns. Each code point is taken to fill one cell, as TextGrid::text also does,
// so that centring and drawing agree.
int text_width(std::string_view utf8) {
  int n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  return n;
}

// The result stays within 0 to 11 whatever the cell holds, so big_digits can index the digit
// tables without a check of its own.
int digit_index(char cell) {
  if (cell >= '0' && cell <= '9') return cell - '0';
  return cell == kBlankCellMark ? 10 : 11;
}

// Three columns wide with or without a letter, so the rings keep their place in the frame.
std::string unit_text(char unit) {
  if (unit == kNoUnit) return "( )";
  return std::string("(") + unit + ")";
}

// An odd column left over goes to the right: 11 characters in 18 columns start 3 in. Text wider
// than the space starts at left and runs on past it, as only the grid's edge cuts it. When
// inverse, the full width is filled first so that the band reaches beyond the text; otherwise the
// cells around the text are left as they were.
void centred(TextGrid& g, int left, int width, int row, std::string_view text, bool inverse) {
  if (inverse) {
    for (int c = left; c < left + width; ++c) g.put(c, row, U' ', true);
  }
  g.text(left + std::max(0, (width - text_width(text)) / 2), row, text, inverse);
}

void rule(TextGrid& g, int left, int right, int row, char32_t ends_left, char32_t ends_right) {
  g.put(left, row, ends_left);
  for (int c = left + 1; c < right; ++c) g.put(c, row, U'─');
  g.put(right, row, ends_right);
}

// The frame, the rings with their letter and the two title lines; the rows below are the
// screen's own.
struct Box {
  // All four are inclusive, so the space inside runs from left + 1 to right - 1.
  int left, top, right, bottom;  // the frame's cells
};

Box frame_and_title(TextGrid& g, const ScreenReading& r, const ScreenWords& w, int columns,
                    int rows, int width) {
  // Up to 120 columns the frame fills the terminal and left is 0; at 200 columns a frame of 120
  // starts at column 40 and ends at 159.
  const int left = (columns - width) / 2;
  const Box box{left, 0, left + width - 1, rows - 1};
  rule(g, box.left, box.right, box.top, U'┌', U'┐');
  rule(g, box.left, box.right, box.bottom, U'└', U'┘');
  for (int row = box.top + 1; row < box.bottom; ++row) {
    g.put(box.left, row, U'│');
    g.put(box.right, row, U'│');
  }
  const std::string unit = unit_text(r.unit);
  g.text(box.left + 2, 1, unit);
  g.text(box.right - 1 - text_width(unit), 1, unit);
  centred(g, box.left + 1, width - 2, 1, w.title, false);
  centred(g, box.left + 1, width - 2, 2, w.subtitle, false);
  // This line closes the title part, which is why the screens' own layouts start counting at row
  // 4.
  rule(g, box.left, box.right, 3, U'├', U'┤');
  return box;
}

// The set-up table: four groups side by side above, three below, each a heading and its
// options, the inverted ones in reverse video.
constexpr int kTableRows = 12;

void setup_block(TextGrid& g, const ScreenReading& r, const ScreenWords& w, const Box& box, int top,
                 int first, int count, int option_rows) {
  const int inner = box.right - box.left - 1;
  // One column between neighbours goes to the dividing line. In an 80-column frame the inside is
  // 78: four groups get (78 - 3) / 4 = 18 each, starting at columns 1, 20, 39 and 58.
  const int width = (inner - (count - 1)) / count;
  for (int i = 0; i < count; ++i) {
    const std::size_t group = static_cast<std::size_t>(first) + static_cast<std::size_t>(i);
    const int left = box.left + 1 + i * (width + 1);
    // The last group also takes what the division left over, so its band reaches the frame: 79 -
    // 58 = 21 columns in that example.
    const int cell = i == count - 1 ? box.right - left : width;
    centred(g, left, cell, top, heading_line(w.groups[group]),
            r.groups[group].heading == BandShown::Inverted);
    const auto& options = w.groups[group].options;
    for (std::size_t o = 0; o < options.size(); ++o) {
      const bool inverted = r.groups[group].option == static_cast<std::int8_t>(o);
      centred(g, left, cell, top + 2 + static_cast<int>(o), options[o], inverted);
    }
    if (r.groups[group].heading == BandShown::Unreadable ||
        r.groups[group].option == kUnreadableOption) {
      centred(g, left, cell, top + 1 + option_rows, "(unreadable)", false);
    }
    if (i == count - 1) break;
    for (int row = top; row <= top + 1 + option_rows; ++row) {
      g.put(left + cell, row, row == top + 1 ? U'┼' : U'│');
    }
  }
  // This rule overwrites the crossings the loop above has just drawn, so they are put back
  // afterwards. box.left + i * (width + 1) gives the same columns as the dividing lines: 19, 38
  // and 57 in an 80-column frame.
  rule(g, box.left, box.right, top + 1, U'├', U'┤');
  for (int i = 1; i < count; ++i) g.put(box.left + i * (width + 1), top + 1, U'┼');
}

void setup_table(TextGrid& g, const ScreenReading& r, const ScreenWords& w, const Box& box) {
  // A third of the spare rows goes above the table, a third between its halves and the rest below.
  // With the minimum of 23 rows the frame's bottom is 22 and spare is 6: the upper block takes
  // rows 6 to 11, the rule row 13, the lower block rows 14 to 18.
  const int spare = box.bottom - 4 - kTableRows;
  const int top = 4 + std::max(0, spare / 3);
  setup_block(g, r, w, box, top, 0, 4, 4);
  // The upper block ends at top + 5. lay_out_panel comes here with at least kTextRows rows, so the
  // shift is 2 or more and the rule at lower - 1 stays clear of that block.
  const int lower = top + 6 + std::max(0, spare / 3);
  rule(g, box.left, box.right, lower - 1, U'├', U'┤');
  setup_block(g, r, w, box, lower, 4, 3, 3);
}

// Each group on one line, for a terminal too narrow for the table, as many as there are rows
// for; returns how many are left out.
int setup_list(TextGrid& g, const ScreenReading& r, const ScreenWords& w, int first_row,
               int last_row) {
  int row = first_row;
  std::size_t group = 0;
  for (; group < w.groups.size() && row <= last_row; ++group, ++row) {
    int column = g.text(0, row, heading_line(w.groups[group]),
                        r.groups[group].heading == BandShown::Inverted);
    column = g.text(column, row, ":");
    for (std::size_t o = 0; o < w.groups[group].options.size(); ++o) {
      column = g.text(column, row, " ");
      column = g.text(column, row, w.groups[group].options[o],
                      r.groups[group].option == static_cast<std::int8_t>(o));
    }
    // text() counts on past the grid's edge, so a column beyond the width means something was cut,
    // and the last cell marks it. A column equal to the width means the line just fitted.
    if (column > g.columns()) g.put(g.columns() - 1, row, U'…');
  }
  return static_cast<int>(w.groups.size() - group);
}

// The counter's cells in block digits, the time's decimal point between its second and
// third; returns the columns taken.
int big_digits(TextGrid& g, int left, int top, const char* cells, std::size_t count, bool point,
               bool large) {
  int column = left;
  for (std::size_t i = 0; i < count; ++i) {
    // The point stands on the digits' bottom row and takes two columns, itself and a gap. With
    // four cells the digits start at 0, 4, 10 and 14 from left, 17 columns in all, which is the
    // time_width that status_panel reserves.
    if (point && i == 2) {
      g.put(column, top + (large ? 4 : 2), large ? U'█' : U'▀');
      column += 2;
    }
    const int d = digit_index(cells[i]);
    const int height = large ? 5 : 3;
    for (int row = 0; row < height; ++row) {
      const std::string_view part =
          large ? kLargeDigits[static_cast<std::size_t>(d)][static_cast<std::size_t>(row)]
                : kSmallDigits[static_cast<std::size_t>(d)][static_cast<std::size_t>(row)];
      g.text(column, top + row, part);
    }
    column += kDigitWidth + 1;
  }
  return column - 1 - left;
}

// The sizes are those of the inside; the border adds one cell on every side.
void boxed(TextGrid& g, int left, int top, int inner_width, int inner_rows) {
  rule(g, left, left + inner_width + 1, top, U'┌', U'┐');
  rule(g, left, left + inner_width + 1, top + inner_rows + 1, U'└', U'┘');
  for (int row = top + 1; row <= top + inner_rows; ++row) {
    g.put(left, row, U'│');
    g.put(left + inner_width + 1, row, U'│');
  }
}

void gauge(TextGrid& g, int left, int top, int bottom, std::string_view label, int lit, int full) {
  g.text(left, top, label);
  // Rows from top down: label, cells of bar, the base line at bottom - 1, the figure at bottom.
  const int cells = bottom - top - 2;  // the label above, the figure below
  if (lit >= 0 && full > 0) {
    // Scales lit to eighths of a cell, rounded to the nearest. With 13 cells, full 64 and lit 20
    // this is (2080 + 32) / 64 = 33: four whole cells and one eighth of the fifth.
    int eighths = (lit * cells * 8 + full / 2) / full;
    // A small reading must not round away to an empty bar, which would look like zero.
    if (lit > 0) eighths = std::max(eighths, 1);
    for (int i = 0; i < cells; ++i) {
      // Cell i counts from the bottom and takes its share of the eighths; the clamp keeps the
      // table index within 0 to 8, even where lit exceeds full.
      const int here = std::clamp(eighths - i * 8, 0, 8);
      for (int c = 0; c < kBarWidth; ++c) {
        g.put(left + 1 + c, top + cells - i, kEighths[static_cast<std::size_t>(here)]);
      }
    }
  }
  for (int c = 0; c < kBarWidth + 2; ++c) g.put(left + c, top + cells + 1, U'▔');
  g.text(left, bottom, lit < 0 ? "?" : std::to_string(lit));
}

void warning_box(TextGrid& g, int left, int top, const ScreenReading& r, const ScreenWords& w) {
  if (r.warning == WarningShown::None) return;
  if (r.warning == WarningShown::Unreadable) {
    g.text(left, top + 1, "(warning unreadable)");
    return;
  }
  const bool inverse = r.warning == WarningShown::Inverted;
  const int inner = text_width(w.warning) + 2;
  // The background goes first, one column wider than the frame on both sides, and the frame and
  // text are then drawn over it. A warning of 8 characters gives inner = 10, a frame from left to
  // left + 11 and a background from left - 1 to left + 12.
  for (int row = top; row <= top + 2; ++row) {
    for (int c = left - 1; c <= left + inner + 2; ++c) g.put(c, row, U' ', inverse);
  }
  g.put(left, top, U'┏', inverse);
  g.put(left + inner + 1, top, U'┓', inverse);
  g.put(left, top + 2, U'┗', inverse);
  g.put(left + inner + 1, top + 2, U'┛', inverse);
  for (int c = left + 1; c <= left + inner; ++c) {
    g.put(c, top, U'━', inverse);
    g.put(c, top + 2, U'━', inverse);
  }
  g.put(left, top + 1, U'┃', inverse);
  g.put(left + inner + 1, top + 1, U'┃', inverse);
  g.text(left + 2, top + 1, w.warning, inverse);
}

// Returns a reference, so the empty fallback has to be static to outlive the call. A label that
// the words do not supply is drawn as nothing.
const std::string& label(const ScreenWords& w, std::size_t i) {
  static const std::string none;
  return i < w.status_labels.size() ? w.status_labels[i] : none;
}

void status_panel(TextGrid& g, const ScreenReading& r, const ScreenWords& w, const Box& box) {
  const bool large = box.bottom - box.top + 1 >= 30;
  const int digits_rows = large ? 5 : 3;
  // The fixed height is two boxes of digits with their borders, three rows for the warning and one
  // to spare. At 23 rows that is 14, leaving spare = 22 - 4 - 14 = 4 and gap = 1: rounds box in
  // rows 5 to 9, warning in 10 to 12, time box in 13 to 17.
  const int spare = box.bottom - 4 - (2 * digits_rows + 4 + 3 + 1);
  const int gap = std::clamp(spare / 4, 0, 3);
  const int left = box.left + 3;
  int row = 4 + gap;
  // Rounds, boxed, with its labels and the pointer.
  const int counters = left + 16;
  g.text(left, row + 1, label(w, 0));
  g.text(left, row + 2, label(w, 1));
  const int rounds_width = 3 * (kDigitWidth + 1) - 1;
  boxed(g, counters, row, rounds_width + 2, digits_rows);
  g.put(counters - 1, row + 1 + digits_rows / 2, U'▶');
  big_digits(g, counters + 2, row + 1, r.rounds_cells.data(), r.rounds_cells.size(), false, large);
  row += digits_rows + 2 + gap / 2;
  warning_box(g, left + 2, row, r, w);
  // The warning's three rows are passed over even when there is none, so the time box does not
  // jump as a warning comes and goes.
  row += 3 + gap / 2;
  // Time, boxed, with its labels.
  g.text(left, row + 1, label(w, 2));
  g.text(left, row + 2, label(w, 3));
  const int time_width = 4 * (kDigitWidth + 1) - 1 + 2;
  boxed(g, counters, row, time_width + 2, digits_rows);
  big_digits(g, counters + 2, row + 1, r.time_cells.data(), r.time_cells.size(), true, large);
  // The gauges on the right, as tall as the frame allows.
  const int temp_left = box.right - 16;
  gauge(g, temp_left, 4 + gap, box.bottom - 1 - gap, label(w, 4), r.temp_rows, w.bar_rows);
  gauge(g, temp_left + 8, 4 + gap, box.bottom - 1 - gap, label(w, 5), r.range_rows, w.bar_rows);
}

// The status screen in a few lines, for a terminal too small for block digits and gauges, as
// many as there are rows for; returns how many are left out.
int status_lines(TextGrid& g, const ScreenReading& r, const ScreenWords& w, int first_row,
                 int last_row) {
  const int rounds = shown_rounds(r);
  const std::string time = shown_time(r);
  const auto rows_text = [&](int lit) {
    return (lit < 0 ? std::string("?") : std::to_string(lit)) + "/" + std::to_string(w.bar_rows);
  };
  const std::string lines[] = {
      label(w, 0) + " " + label(w, 1) + ": " + (rounds < 0 ? "?" : std::to_string(rounds)),
      label(w, 2) + ": " + (time.empty() ? "?" : time) + " s",
      label(w, 4) + " " + rows_text(r.temp_rows) + "  " + label(w, 5) + " " +
          rows_text(r.range_rows),
  };
  // Lines that find no row are counted, not drawn, and the warning counts as one more. With
  // last_row 2, two lines are drawn, and the third plus a warning give 2 left out.
  int row = first_row;
  int left_out = 0;
  for (const std::string& line : lines) {
    if (row > last_row) {
      ++left_out;
      continue;
    }
    g.text(0, row++, line);
  }
  if (r.warning == WarningShown::None) return left_out;
  if (row > last_row) return left_out + 1;
  if (r.warning == WarningShown::Unreadable) {
    g.text(0, row, "(warning unreadable)");
  } else {
    g.text(0, row, " " + w.warning + " ", r.warning == WarningShown::Inverted);
  }
  return left_out;
}

// rows is the terminal's full height, the row for the keys included, to match the kTextRows + 1 it
// is compared with. A grid of 80 x 22 is thus reported as 80 x 23 against the needed 80 x 24.
std::string size_note(int columns, int rows, int left_out, std::string_view what) {
  std::string note = "(";
  if (left_out > 0) note += std::to_string(left_out) + " " + std::string(what) + " left out; ";
  return note + std::to_string(columns) + " x " + std::to_string(rows) +
         ": the whole panel needs " + std::to_string(kTextColumns) + " x " +
         std::to_string(kTextRows + 1) + ")";
}

}  // namespace

// Callers rely on this clipping and may draw past the edges without checking.
void TextGrid::put(int column, int row, char32_t ch, bool inverse) {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
  cells_[index(column, row)] = {ch, inverse};
}

// The returned column is not clipped to the grid, which lets setup_list notice a line that was
// cut.
int TextGrid::text(int column, int row, std::string_view utf8, bool inverse) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for two, three or four bytes. For █
    // (E2 96 88) the value goes 2, 0x96, 0x2588. The loop's second condition stops a character cut
    // short from being read past the end of the text.
    char32_t ch = n == 1 ? lead : lead & (0x3FU >> (n - 1));
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) {
      ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3FU);
    }
    put(column++, row, ch, inverse);
    i += n;
  }
  return column;
}

// The row must lie in the grid, as at() checks nothing. An inverse space comes out as a plain one,
// and beyond ASCII the length in bytes exceeds the columns.
std::string TextGrid::line(int row) const {
  std::string out;
  for (int c = 0; c < columns_; ++c) {
    const char32_t ch = at(c, row).ch;
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (ch >> 12));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

TextGrid lay_out_panel(const ScreenReading& r, const ScreenWords& w, int columns, int rows) {
  // Sizes are clamped before the grid is built, because a negative one converted to size_t would
  // ask for an enormous vector.
  TextGrid g(std::max(columns, 0), std::max(rows, 0));
  if (columns <= 0 || rows <= 0) return g;
  if (r.screen == ScreenShown::Blank || r.screen == ScreenShown::Unknown) {
    const std::string_view said = r.screen == ScreenShown::Blank
                                      ? "(the screen is blank)"
                                      : "(the screen shows neither of its screens as drawn)";
    centred(g, 0, columns, rows / 2, said, false);
    return g;
  }
  if (columns >= kTextColumns && rows >= kTextRows) {
    // A larger terminal gets a wider frame, up to half as wide again, and taller gauges.
    const int width = std::min(columns, kTextColumns * 3 / 2);
    const Box box = frame_and_title(g, r, w, columns, rows, width);
    if (r.screen == ScreenShown::Setup) {
      setup_table(g, r, w, box);
    } else {
      status_panel(g, r, w, box);
    }
    return g;
  }
  // Too small for the frame: the same words line by line, and the last row says what is left
  // out and the size the whole panel needs.
  g.text(0, 0, w.title + "  unit " + unit_text(r.unit));
  // The last row is kept for the note. In a grid of one or two rows last_row is below 1, so the
  // lists draw nothing and count everything as left out.
  const int last_row = rows - 2;
  const bool setup = r.screen == ScreenShown::Setup;
  const int left_out =
      setup ? setup_list(g, r, w, 1, last_row) : status_lines(g, r, w, 1, last_row);
  int note_row = rows - 1;
  // Moves the note up to just below the last row with text, stopping at row 1 rather than climbing
  // onto the title. With 20 rows and status lines in rows 1 to 3, it goes from 19 to 4.
  while (note_row > 1 && g.line(note_row - 1).find_first_not_of(' ') == std::string::npos) {
    --note_row;
  }
  std::string note = size_note(columns, rows + 1, left_out, setup ? "groups" : "lines");
  // The count left out and the size needed matter most, so the shorter note drops the present
  // size. If that is still too wide, the grid cuts it at the right.
  if (text_width(note) > columns) {
    note = "(" + (left_out > 0 ? std::to_string(left_out) + " left out; " : std::string()) +
           "needs " + std::to_string(kTextColumns) + " x " + std::to_string(kTextRows + 1) + ")";
  }
  g.text(0, note_row, note);
  return g;
}

}  // namespace panel
