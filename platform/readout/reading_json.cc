#include "platform/readout/reading_json.h"

#include <string_view>
#include <vector>

namespace panel {
namespace {

std::string number_or_null(int value) {
  return value < 0 ? "null" : std::to_string(value);
}

std::string cells_text(const char* cells, std::size_t count) {
  return std::string(cells, count);
}

// The parts that matched no figure, named as the screen names them; memory that is neither
// screen is the screen itself.
std::vector<std::string> unreadable_parts(const ScreenReading& r) {
  static constexpr const char* kRoundsCells[] = {"RoundsHundreds", "RoundsTens", "RoundsUnits"};
  static constexpr const char* kTimeCells[] = {"TimeTens", "TimeUnits", "TimeTenths",
                                               "TimeHundredths"};
  std::vector<std::string> parts;
  if (r.screen == ScreenShown::Unknown) parts.emplace_back("screen");
  if (r.unit == kUnreadableMark) parts.emplace_back("unit");
  if (r.screen == ScreenShown::Setup) {
    for (std::size_t g = 0; g < r.groups.size(); ++g) {
      const std::string group = std::to_string(g + 1);
      if (r.groups[g].heading == BandShown::Unreadable) parts.push_back("heading " + group);
      if (r.groups[g].option == kUnreadableOption) parts.push_back("options " + group);
    }
  }
  if (r.screen == ScreenShown::Status) {
    for (std::size_t i = 0; i < r.rounds_cells.size(); ++i) {
      if (r.rounds_cells[i] == kUnreadableMark) parts.emplace_back(kRoundsCells[i]);
    }
    for (std::size_t i = 0; i < r.time_cells.size(); ++i) {
      if (r.time_cells[i] == kUnreadableMark) parts.emplace_back(kTimeCells[i]);
    }
    if (r.temp_rows == kUnreadableBar) parts.emplace_back("temp");
    if (r.range_rows == kUnreadableBar) parts.emplace_back("range");
    if (r.warning == WarningShown::Unreadable) parts.emplace_back("warning");
  }
  return parts;
}

std::string bands_json(const ScreenReading& r, const ScreenWords& words) {
  std::string out = "[";
  const auto add = [&out](const std::string& fields) {
    if (out.size() > 1) out += ", ";
    out += "{" + fields + "}";
  };
  for (std::size_t g = 0; g < r.groups.size(); ++g) {
    if (r.groups[g].heading == BandShown::Inverted) add(band_fields(words, g, kNoOption));
    if (r.groups[g].option >= 0) add(band_fields(words, g, r.groups[g].option));
  }
  return out + "]";
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string band_fields(const ScreenWords& words, std::size_t g, int option) {
  const GroupWords& group = words.groups[g];
  std::string out = "\"group\": " + std::to_string(g + 1);
  if (option >= 0) out += ", \"option\": " + std::to_string(option + 1);
  out += ", \"heading\": " + json_string(heading_line(group));
  if (option >= 0) {
    out += ", \"choice\": " + json_string(group.options[static_cast<std::size_t>(option)]);
  }
  return out;
}

const char* screen_name(ScreenShown screen) {
  switch (screen) {
    case ScreenShown::Setup:
      return "setup";
    case ScreenShown::Status:
      return "status";
    case ScreenShown::Blank:
      return "blank";
    case ScreenShown::Unknown:
      break;
  }
  return "unknown";
}

const char* warning_name(WarningShown warning) {
  switch (warning) {
    case WarningShown::None:
      return "none";
    case WarningShown::Shown:
      return "shown";
    case WarningShown::Inverted:
      return "inverted";
    case WarningShown::Unreadable:
      break;
  }
  return "unreadable";
}

std::string reading_json(const ScreenReading& r, const ScreenWords& words) {
  std::string out = "{\"screen\": " + json_string(screen_name(r.screen));
  const bool known = r.screen == ScreenShown::Setup || r.screen == ScreenShown::Status;
  const bool named = known && r.unit != kNoUnit && r.unit != kUnreadableMark;
  out += ", \"unit\": " + (named ? json_string(std::string(1, r.unit)) : std::string("null"));
  if (r.screen == ScreenShown::Setup) out += ", \"bands\": " + bands_json(r, words);
  if (r.screen == ScreenShown::Status) {
    const std::string time = shown_time(r);
    out += ", \"rounds\": " + number_or_null(shown_rounds(r));
    out += ", \"time\": " + (time.empty() ? std::string("null") : json_string(time));
    out += ", \"rounds_cells\": " +
           json_string(cells_text(r.rounds_cells.data(), r.rounds_cells.size()));
    out += ", \"time_cells\": " + json_string(std::string{r.time_cells[0], r.time_cells[1], '.',
                                                          r.time_cells[2], r.time_cells[3]});
    out += ", \"temp\": " + number_or_null(r.temp_rows);
    out += ", \"range\": " + number_or_null(r.range_rows);
    out += ", \"warning\": " + json_string(warning_name(r.warning));
  }
  std::string list = "[";
  for (const std::string& part : unreadable_parts(r)) {
    list += (list.size() > 1 ? ", " : "") + json_string(part);
  }
  return out + ", \"unreadable\": " + list + "]}";
}

}  // namespace panel
