#include "reading/screen_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "figures/counter_digits.h"
#include "reading/expected_screens.h"
#include "screens/critical_warning.h"
#include "screens/setup_screen.h"
#include "screens/status_screen.h"

namespace panel {
namespace {

using reading::ExpectedScreen;
using reading::ExpectedScreens;
using reading::Part;
using reading::PartKind;
using reading::Screen;

enum Miss : std::uint8_t { kMissesBlank = 1, kMissesSetup = 2, kMissesStatus = 4 };

std::uint64_t word_at(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// A row is ten words of eight bytes.
constexpr std::size_t kRowWords = kBytesPerRow / 8;
static_assert(kRowWords * 8 == kBytesPerRow);

bool row_matches(const std::uint8_t* row, std::size_t at, const ExpectedScreen& s) {
  for (std::size_t w = 0; w < kRowWords; ++w) {
    const std::size_t i = at + w * 8;
    if (((word_at(row + w * 8) ^ word_at(&s.picture[i])) & word_at(&s.fixed[i])) != 0) return false;
  }
  return true;
}

std::uint8_t row_misses(const Framebuffer& fb, int y) {
  const ExpectedScreens& expected = reading::expected_screens();
  const std::size_t at = row_offset(y);
  const std::uint8_t* row = &fb.memory()[at];
  std::uint64_t lit = 0;
  for (std::size_t w = 0; w < kRowWords; ++w) lit |= word_at(row + w * 8);
  std::uint8_t misses = 0;
  if (lit != 0) misses |= kMissesBlank;
  if (!row_matches(row, at, expected.setup)) misses |= kMissesSetup;
  if (!row_matches(row, at, expected.status)) misses |= kMissesStatus;
  return misses;
}

// The bytes of display memory that belong to no row: between the interleaved banks.
bool outside_rows_lit(const Framebuffer& fb) {
  static const std::vector<std::size_t> row_starts = [] {
    std::vector<std::size_t> starts(static_cast<std::size_t>(kDisplay.height));
    for (int y = 0; y < kDisplay.height; ++y) starts[static_cast<std::size_t>(y)] = row_offset(y);
    std::sort(starts.begin(), starts.end());
    return starts;
  }();
  const auto memory = fb.memory();
  const auto lit = [&](std::size_t from, std::size_t to) {
    return std::any_of(memory.begin() + static_cast<std::ptrdiff_t>(from),
                       memory.begin() + static_cast<std::ptrdiff_t>(to),
                       [](std::uint8_t b) { return b != 0; });
  };
  std::size_t from = 0;
  for (const std::size_t start : row_starts) {
    if (start > from && lit(from, start)) return true;
    from = start + kBytesPerRow;
  }
  return from < memory.size() && lit(from, memory.size());
}

char unit_of(int left, int right) {
  if (left < 0 || left != right) return kUnreadableMark;
  return left == 0 ? kNoUnit : static_cast<char>('A' + left - 1);
}

char cell_of(int shows) {
  if (shows < 0) return kUnreadableMark;
  return shows == 0 ? kBlankCellMark : static_cast<char>('0' + shows - 1);
}

int cell_figure(char cell) {
  return cell == kBlankCellMark ? 0 : cell - '0' + 1;
}

bool intersects(const reading::Rect& r, std::span<const int> rows) {
  return std::any_of(rows.begin(), rows.end(), [&](int y) { return y >= r.y1 && y <= r.y2; });
}

}  // namespace

ScreenReader::ScreenReader(const Framebuffer& fb)
    : fb_(fb),
      last_rows_(static_cast<std::size_t>(kDisplay.height * kBytesPerRow)),
      row_misses_(static_cast<std::size_t>(kDisplay.height)),
      outside_rows_lit_(outside_rows_lit(fb)),
      part_shows_(reading::expected_screens().parts.size(), -1),
      part_stale_(part_shows_.size(), true) {
  std::vector<int> every_row(static_cast<std::size_t>(kDisplay.height));
  for (int y = 0; y < kDisplay.height; ++y) every_row[static_cast<std::size_t>(y)] = y;
  for (const int y : every_row) {
    std::memcpy(&last_rows_[static_cast<std::size_t>(y) * kBytesPerRow],
                &fb_.memory()[row_offset(y)], kBytesPerRow);
  }
  read_rows(every_row);
}

bool ScreenReader::look() {
  changed_.clear();
  for (int y = 0; y < kDisplay.height; ++y) {
    std::uint8_t* last = &last_rows_[static_cast<std::size_t>(y) * kBytesPerRow];
    const std::uint8_t* now = &fb_.memory()[row_offset(y)];
    std::uint64_t differs = 0;
    for (std::size_t w = 0; w < kRowWords; ++w)
      differs |= word_at(last + w * 8) ^ word_at(now + w * 8);
    if (differs == 0) continue;
    std::memcpy(last, now, kBytesPerRow);
    changed_.push_back(y);
  }
  if (changed_.empty()) return false;
  const ScreenReading before = reading_;
  read_rows(changed_);
  return reading_ != before;
}

void ScreenReader::read_rows(std::span<const int> rows) {
  for (const int y : rows) {
    std::uint8_t& misses = row_misses_[static_cast<std::size_t>(y)];
    for (int s = 0; s < 3; ++s) missing_rows_[s] -= (misses >> s) & 1;
    misses = row_misses(fb_, y);
    for (int s = 0; s < 3; ++s) missing_rows_[s] += (misses >> s) & 1;
  }
  const std::vector<Part>& parts = reading::expected_screens().parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (intersects(parts[i].rect, rows)) part_stale_[i] = true;
  }
  assemble();
}

void ScreenReader::assemble() {
  ScreenReading r;
  if (outside_rows_lit_) {
    reading_ = r;
    return;
  }
  Screen screen{};
  if (missing_rows_[0] == 0) {
    r.screen = ScreenShown::Blank;
  } else if (missing_rows_[1] == 0) {
    r.screen = ScreenShown::Setup;
    screen = Screen::Setup;
  } else if (missing_rows_[2] == 0) {
    r.screen = ScreenShown::Status;
    screen = Screen::Status;
  }
  if (r.screen != ScreenShown::Setup && r.screen != ScreenShown::Status) {
    reading_ = r;
    return;
  }
  int left = -1, right = -1;
  const std::vector<Part>& parts = reading::expected_screens().parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    if (p.screen != screen) continue;
    // Only the parts of the screen shown are read; the others wait until it is theirs.
    if (part_stale_[i]) {
      part_shows_[i] = reading::part_shows(p, fb_, part_shows_[i]);
      part_stale_[i] = false;
    }
    const int shows = part_shows_[i];
    const auto index = static_cast<std::size_t>(p.index);
    switch (p.kind) {
      case PartKind::LetterLeft:
        left = shows;
        break;
      case PartKind::LetterRight:
        right = shows;
        break;
      case PartKind::Heading:
        r.groups[index].heading = shows < 0    ? BandShown::Unreadable
                                  : shows == 1 ? BandShown::Inverted
                                               : BandShown::Plain;
        break;
      case PartKind::Options:
        r.groups[index].option =
            static_cast<std::int8_t>(shows < 0 ? kUnreadableOption : shows - 1);
        break;
      case PartKind::Cell:
        if (index < r.rounds_cells.size()) {
          r.rounds_cells[index] = cell_of(shows);
        } else {
          r.time_cells[index - r.rounds_cells.size()] = cell_of(shows);
        }
        break;
      case PartKind::HeatBar:
        r.temp_rows = shows;
        break;
      case PartKind::RangeBar:
        r.range_rows = shows;
        break;
      case PartKind::Warning:
        r.warning = shows < 0    ? WarningShown::Unreadable
                    : shows == 0 ? WarningShown::None
                    : shows == 1 ? WarningShown::Shown
                                 : WarningShown::Inverted;
        break;
    }
  }
  r.unit = unit_of(left, right);
  // The table's lettering lies inside its bands: where no band reads, the table was never
  // drawn and the screen is only half there.
  const auto unread = [](const GroupShown& g) {
    return g.heading == BandShown::Unreadable && g.option == kUnreadableOption;
  };
  if (screen == Screen::Setup && std::all_of(r.groups.begin(), r.groups.end(), unread)) {
    r = ScreenReading{};
  }
  reading_ = r;
}

ScreenReading read_screen(const Framebuffer& fb) {
  return ScreenReader(fb).reading();
}

bool draw_reading(Framebuffer& fb, const ScreenReading& r) {
  if (!fully_read(r)) return false;
  if (r.screen == ScreenShown::Blank) return true;
  const Screen screen = r.screen == ScreenShown::Setup ? Screen::Setup : Screen::Status;
  reading::draw_screen_base(fb, screen);
  if (r.unit != kNoUnit) {
    for (const PartKind side : {PartKind::LetterLeft, PartKind::LetterRight}) {
      reading::draw_part(fb, screen, side, 0, r.unit - 'A' + 1);
    }
  }
  if (screen == Screen::Setup) {
    for (int g = 0; g < kReadGroups; ++g) {
      const GroupShown& group = r.groups[static_cast<std::size_t>(g)];
      if (group.heading == BandShown::Inverted) {
        reading::draw_part(fb, screen, PartKind::Heading, g, 1);
      }
      reading::draw_part(fb, screen, PartKind::Options, g, group.option + 1);
    }
    return true;
  }
  int cell = 0;
  for (const char c : r.rounds_cells)
    reading::draw_part(fb, screen, PartKind::Cell, cell++, cell_figure(c));
  for (const char c : r.time_cells)
    reading::draw_part(fb, screen, PartKind::Cell, cell++, cell_figure(c));
  reading::draw_part(fb, screen, PartKind::HeatBar, 0, r.temp_rows);
  reading::draw_part(fb, screen, PartKind::RangeBar, 0, r.range_rows);
  reading::draw_part(fb, screen, PartKind::Warning, 0, static_cast<int>(r.warning));
  return true;
}

ScreenWords screen_words() {
  ScreenWords words;
  const auto titles = setup_title_runs();
  words.title = std::string(titles[0].text);
  words.subtitle = std::string(titles[1].text);
  for (std::size_t g = 0; g < words.groups.size(); ++g) {
    const SetupGroup& group = setup_groups()[g];
    for (const TextRun& run : group.heading) words.groups[g].heading.emplace_back(run.text);
    for (const SetupOption& option : group.options) {
      words.groups[g].options.emplace_back(option.label.text);
    }
  }
  for (const TextRun& run : status_labels()) words.status_labels.emplace_back(run.text);
  words.warning = std::string(critical_word().text);
  words.bar_rows = kBarBottom - kScaleTop + 1;
  return words;
}

}  // namespace panel
