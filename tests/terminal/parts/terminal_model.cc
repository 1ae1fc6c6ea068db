#include "tests/terminal/parts/terminal_model.h"

#include <algorithm>
#include <cstdlib>

#include "platform/terminal/canvases/braille_cells.h"

namespace panel::testing {

// Cells never written read as '?', so a frame that leaves one out is seen.
TerminalModel::TerminalModel(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(std::size_t(columns * rows), U'?') {}

std::u32string TerminalModel::line(int row) const {
  return cells_.substr(std::size_t(row * columns_), std::size_t(columns_));
}

void TerminalModel::put(char32_t c) {
  cells_[std::size_t(row_ * columns_ + column_)] = c;
  column_ = std::min(column_ + 1, columns_ - 1);
}

bool TerminalModel::replay(std::string_view bytes) {
  const std::u32string text = decode_utf8(bytes);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'\x1b') {
      if (text[i] < 0x20) {
        fault_ = "control character " + std::to_string(int(text[i]));
        return false;
      }
      put(text[i]);
      continue;
    }
    if (i + 1 >= text.size() || text[i + 1] != U'[') {
      fault_ = "escape not followed by [";
      return false;
    }
    std::string parameters;
    std::size_t j = i + 2;
    while (j < text.size() && ((text[j] >= U'0' && text[j] <= U'9') || text[j] == U';')) {
      parameters += static_cast<char>(text[j++]);
    }
    if (j >= text.size()) {
      fault_ = "sequence cut short";
      return false;
    }
    std::vector<int> numbers;
    for (std::size_t k = 0; k <= parameters.size();) {
      const std::size_t end = std::min(parameters.find(';', k), parameters.size());
      numbers.push_back(end > k ? std::atoi(parameters.substr(k, end - k).c_str()) : 0);
      k = end + 1;
    }
    const auto number = [&](std::size_t k, int fallback) {
      return k < numbers.size() && numbers[k] != 0 ? numbers[k] : fallback;
    };
    switch (text[j]) {
      case U'H':
        row_ = std::clamp(number(0, 1) - 1, 0, rows_ - 1);
        column_ = std::clamp(number(1, 1) - 1, 0, columns_ - 1);
        break;
      case U'C':
        column_ = std::min(column_ + number(0, 1), columns_ - 1);
        break;
      case U'J':
        if (number(0, 0) != 2) {
          fault_ = "a clear other than the whole screen";
          return false;
        }
        std::fill(cells_.begin(), cells_.end(), U' ');
        break;
      case U'K':  // the whole line, as the keys' line clears its row
        if (number(0, 0) != 2) {
          fault_ = "a clear other than the whole line";
          return false;
        }
        std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(row_) * columns_, columns_, U' ');
        break;
      case U'm':
        break;
      default:
        fault_ = "unknown sequence ending in " + std::string(1, static_cast<char>(text[j]));
        return false;
    }
    i = j;
  }
  return true;
}

}  // namespace panel::testing
