// The panel laid out in characters from what the screen says: the title, the set-up table
// with its inverted bands in reverse video, the unit letter, the counters in block digits, the
// two bars as vertical gauges and the CRITICAL box. A pure layout, for any terminal size; a
// terminal too small for a part says what is left out rather than overlap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/readout/screen_reading.h"

namespace panel {

struct TextCell {
  char32_t ch = U' ';
  bool inverse = false;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

class TextGrid {
 public:
  TextGrid(int columns, int rows) : columns_(columns), rows_(rows), cells_(index(0, rows)) {}

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const TextCell& at(int column, int row) const { return cells_[index(column, row)]; }
  // Cells outside the grid are left out.
  void put(int column, int row, char32_t ch, bool inverse = false);
  // UTF-8 text from column on; returns the column after it.
  int text(int column, int row, std::string_view utf8, bool inverse = false);
  // Row as UTF-8, reverse video left out, trailing spaces kept.
  std::string line(int row) const;

 private:
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  int columns_;
  int rows_;
  std::vector<TextCell> cells_;
};

// The grid for a terminal of columns x rows.
TextGrid lay_out_panel(const ScreenReading& reading, const ScreenWords& words, int columns,
                       int rows);

// The smallest terminal every part fits in.
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 23;  // and a row below for the keys

}  // namespace panel
