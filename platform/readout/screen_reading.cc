/*
 * Turns the counter cells of a reading into numbers and text, and judges a reading as a whole. A
 * failed read comes back in the result, as -1 or an empty string, and the end-of-firing test
 * builds on both counter readers.
 */
#include "platform/readout/screen_reading.h"

#include <algorithm>

namespace panel {

std::string heading_line(const GroupWords& group) {
  std::string out;
  for (const std::string& line : group.heading) out += (out.empty() ? "" : " ") + line;
  return out;
}

int shown_number(const char* cells, std::size_t count) {
  std::size_t i = 0;
  while (i < count && cells[i] == kBlankCellMark) ++i;
  if (i == count) return -1;
  int value = 0;
  for (; i < count; ++i) {
    // The unreadable mark, a blank after a digit and the zero bytes of a default reading all fail
    // here, so none of them passes for 0.
    if (cells[i] < '0' || cells[i] > '9') return -1;
    // Cells blank, 4, 2 give 4, then 4 * 10 + 2 = 42.
    value = value * 10 + (cells[i] - '0');
  }
  return value;
}

int shown_rounds(const ScreenReading& reading) {
  return shown_number(reading.rounds_cells.data(), reading.rounds_cells.size());
}

std::string shown_time(const ScreenReading& reading) {
  const auto& c = reading.time_cells;
  // Called only to check the cells; the number itself is dropped.
  if (shown_number(c.data(), c.size()) < 0) return "";
  std::string text{c[0], c[1], '.', c[2], c[3]};
  // Only the leading cell is ever blank; the seconds' cell always shows a digit.
  if (text[1] == kBlankCellMark) return "";
  return text[0] == kBlankCellMark ? text.substr(1) : text;
}

bool out_of_rounds(const ScreenReading& reading) {
  return reading.screen == ScreenShown::Status && shown_rounds(reading) == 0 &&
         shown_time(reading) == "0.00";
}

// Blanks, no unit and no option count as read; only the unreadable marks fail.
bool fully_read(const ScreenReading& r) {
  if (r.screen == ScreenShown::Unknown || r.unit == kUnreadableMark) return false;
  const auto unreadable_group = [](const GroupShown& g) {
    return g.heading == BandShown::Unreadable || g.option == kUnreadableOption;
  };
  const auto unreadable_cell = [](char c) { return c == kUnreadableMark; };
  return std::none_of(r.groups.begin(), r.groups.end(), unreadable_group) &&
         std::none_of(r.rounds_cells.begin(), r.rounds_cells.end(), unreadable_cell) &&
         std::none_of(r.time_cells.begin(), r.time_cells.end(), unreadable_cell) &&
         r.temp_rows != kUnreadableBar && r.range_rows != kUnreadableBar &&
         r.warning != WarningShown::Unreadable;
}

}  // namespace panel
