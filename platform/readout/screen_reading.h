// What the screen says, read back from display memory, as plain data: the launcher reads it
// with the core's tables and hands it on, so that a stand-in that shows it in words or writes
// it out needs no part of the core. Every part is read exactly or marked unreadable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace panel {

enum class ScreenShown : std::uint8_t { Setup, Status, Blank, Unknown };
enum class BandShown : std::uint8_t { Plain, Inverted, Unreadable };
enum class WarningShown : std::uint8_t { None, Shown, Inverted, Unreadable };

inline constexpr int kReadGroups = 7;
inline constexpr char kNoUnit = '\0';
// A part that matches none of the figures that can stand there.
inline constexpr char kUnreadableMark = '?';
inline constexpr char kBlankCellMark = ' ';
inline constexpr std::int8_t kNoOption = -1;
inline constexpr std::int8_t kUnreadableOption = -2;
inline constexpr int kUnreadableBar = -1;

struct GroupShown {
  BandShown heading = BandShown::Plain;
  std::int8_t option = kNoOption;  // the inverted option, from 0 top down
  friend bool operator==(const GroupShown&, const GroupShown&) = default;
};

struct ScreenReading {
  ScreenShown screen = ScreenShown::Unknown;
  char unit = kNoUnit;  // 'A' to 'D' as both rings show it, kNoUnit, or kUnreadableMark
  // The set-up screen's seven groups, group 1 at index 0.
  std::array<GroupShown, kReadGroups> groups{};
  // The status screen's counter cells as characters: a digit, kBlankCellMark or
  // kUnreadableMark; the time's decimal point stands between its second and third cell.
  std::array<char, 3> rounds_cells{};
  std::array<char, 4> time_cells{};
  int temp_rows = 0;   // lit rows of the Temp bar, or kUnreadableBar
  int range_rows = 0;  // lit rows of the R(M) bar, or kUnreadableBar
  WarningShown warning = WarningShown::None;
  friend bool operator==(const ScreenReading&, const ScreenReading&) = default;
};

// The words the screens carry, from the screens' own tables, for whoever shows a reading.
struct GroupWords {
  std::vector<std::string> heading;  // its lines, top first
  std::vector<std::string> options;  // top down
};
// The heading on one line, its lines joined by a space: "WEAPON STATUS".
std::string heading_line(const GroupWords& group);
struct ScreenWords {
  std::string title;     // "MP 701-E"
  std::string subtitle;  // "REMOTE SENTRY WEAPON SYSTEM"
  std::array<GroupWords, kReadGroups> groups;
  std::vector<std::string> status_labels;  // as the status screen places them
  std::string warning;                     // "CRITICAL"
  int bar_rows = 0;                        // rows a full gauge bar has
};

// Where a stand-in that shows the reading takes it from: the launcher reads display memory
// with the screens' tables and answers with what the picture says at the moment asked.
class ReadingSource {
 public:
  virtual ~ReadingSource() = default;
  virtual const ScreenReading& reading_now() = 0;
  virtual const ScreenWords& words() const = 0;
};

// The rounds shown as a number: the cells read with leading blanks left out; -1 when a cell
// is unreadable, a blank stands between digits, or no digit shows.
int shown_number(const char* cells, std::size_t count);
int shown_rounds(const ScreenReading& reading);
// The time as the screen shows it, such as "13.33" or "3.33" with its leading cell blank; ""
// when a cell is unreadable.
std::string shown_time(const ScreenReading& reading);
// The status screen at the end of the firing: no round and no time left. (The counters also
// read 000 for a tick as the hundreds and the tens run out, with time still left.)
bool out_of_rounds(const ScreenReading& reading);
// True when nothing of the reading is marked unreadable.
bool fully_read(const ScreenReading& reading);

}  // namespace panel
