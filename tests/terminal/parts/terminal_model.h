// Just enough of a terminal to replay what the frame writer sends: cursor position, cursor
// forward, clear screen, colours (ignored), and characters that overwrite cells without
// wrapping at the right margin. Anything else is reported as a fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace panel::testing {

class TerminalModel {
 public:
  TerminalModel(int columns, int rows);

  // Replays bytes; false, with what was not understood in fault(), on anything unknown.
  bool replay(std::string_view bytes);
  char32_t at(int column, int row) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  // The characters of one row, trailing blanks kept.
  std::u32string line(int row) const;
  const std::string& fault() const { return fault_; }

 private:
  void put(char32_t c);

  int columns_, rows_;
  int column_ = 0, row_ = 0;
  std::u32string cells_;
  std::string fault_;
};

}  // namespace panel::testing
