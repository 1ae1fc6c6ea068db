#include "reading/expected_screens.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "display/line.h"
#include "figures/counter_digits.h"
#include "figures/emblems.h"
#include "screens/critical_warning.h"
#include "screens/screen_frame.h"
#include "screens/setup_screen.h"
#include "screens/status_screen.h"

namespace panel::reading {
namespace {

constexpr int kLetters = 4;

struct Band {
  std::int16_t x1, top, x2, rows;
};
constexpr int kDigits = 10;

const SetupGroup& group_at(int index) {
  return setup_groups()[static_cast<std::size_t>(index)];
}

Point letter_origin(Screen screen, PartKind side, UnitLetter letter) {
  const LetterPlacement& at = letter_placement(letter);
  if (screen == Screen::Setup) return side == PartKind::LetterLeft ? at.setup_left : at.setup_right;
  return side == PartKind::LetterLeft ? at.status_left : at.status_right;
}

// The box of a figure's elements about its origin.
Rect figure_box(Figure figure) {
  Rect box{0x7FFF, 0x7FFF, -0x8000, -0x8000};
  for (const FigureElement& e : figure) {
    box.x1 = std::min({box.x1, int{e.x1}, int{e.x2}});
    box.x2 = std::max({box.x2, int{e.x1}, int{e.x2}});
    box.y1 = std::min({box.y1, int{e.y1}, int{e.y2}});
    box.y2 = std::max({box.y2, int{e.y1}, int{e.y2}});
  }
  return box;
}

// Where any of the four letters can stand on that side.
Rect letter_area(Screen screen, PartKind side) {
  Rect area{0x7FFF, 0x7FFF, -0x8000, -0x8000};
  for (int i = 0; i < kLetters; ++i) {
    const auto letter = static_cast<UnitLetter>(i);
    const Rect box = figure_box(unit_letter_figure(letter));
    const Point at = letter_origin(screen, side, letter);
    area.x1 = std::min(area.x1, at.x + box.x1);
    area.y1 = std::min(area.y1, at.y + box.y1);
    area.x2 = std::max(area.x2, at.x + box.x2);
    area.y2 = std::max(area.y2, at.y + box.y2);
  }
  return area;
}

Rect band_rect(const Band& band) {
  return {band.x1, band.top, band.x2, band.top + band.rows - 1};
}

Band heading_band_of(int group) {
  const SetupGroup& g = group_at(group);
  return {g.x1, g.heading_top, g.x2, g.heading_rows};
}

Band option_band_of(int group, std::size_t option) {
  const SetupGroup& g = group_at(group);
  return {g.x1, g.options[option].band_top(), g.x2, kOptionBandRows};
}

Rect options_area(int group) {
  const SetupGroup& g = group_at(group);
  const Rect first = band_rect(option_band_of(group, 0));
  const Rect last = band_rect(option_band_of(group, g.options.size() - 1));
  return {first.x1, first.y1, last.x2, last.y2};
}

Rect cell_rect(int cell) {
  const Point at = cell_origin(static_cast<DigitCell>(cell));
  return {at.x, at.y, at.x + kDigitCellWidth - 1, at.y + kDigitCellHeight - 1};
}

Rect bar_rect(BarColumn column) {
  return {column.left, kScaleTop, column.right, kBarBottom};
}

constexpr Rect kFlashRect{kFlashFirstByte * 8, kFlashTop, kFlashLastByte * 8 + 7, kFlashBottom};

int figure_count(PartKind kind, int index) {
  switch (kind) {
    case PartKind::LetterLeft:
    case PartKind::LetterRight:
      return 1 + kLetters;
    case PartKind::Heading:
      return 2;
    case PartKind::Options:
      return 1 + static_cast<int>(group_at(index).options.size());
    case PartKind::Cell:
      return 1 + kDigits;
    case PartKind::Warning:
      return 3;
    case PartKind::HeatBar:
    case PartKind::RangeBar:
      break;
  }
  return 0;
}

std::uint8_t edge_mask(const Rect& r, int byte) {
  const int from = std::max(r.x1, byte * 8) - byte * 8;
  const int to = std::min(r.x2, byte * 8 + 7) - byte * 8;
  return static_cast<std::uint8_t>((0xFFu >> from) & (0xFFu << (7 - to)));
}

std::vector<std::uint8_t> bytes_in(const Framebuffer& fb, const Rect& r) {
  std::vector<std::uint8_t> out;
  const auto memory = fb.memory();
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int b = r.x1 / 8; b <= r.x2 / 8; ++b) {
      out.push_back(memory[row_offset(y) + static_cast<std::size_t>(b)] & edge_mask(r, b));
    }
  }
  return out;
}

void add_part(ExpectedScreens& all, Screen screen, PartKind kind, int index, Rect rect) {
  Part part{screen, kind, index, rect, {}};
  const int figures = figure_count(kind, index);
  auto scratch = std::make_unique<Framebuffer>();
  for (int f = 0; f < figures; ++f) {
    *scratch = Framebuffer{};
    draw_screen_base(*scratch, screen);
    draw_part(*scratch, screen, kind, index, f);
    part.figures.push_back(bytes_in(*scratch, rect));
  }
  ExpectedScreen& expected = screen == Screen::Setup ? all.setup : all.status;
  for (int y = rect.y1; y <= rect.y2; ++y) {
    for (int b = rect.x1 / 8; b <= rect.x2 / 8; ++b) {
      expected.fixed[row_offset(y) + static_cast<std::size_t>(b)] &=
          static_cast<std::uint8_t>(~edge_mask(rect, b));
    }
  }
  all.parts.push_back(std::move(part));
}

ExpectedScreen base_of(Screen screen) {
  auto fb = std::make_unique<Framebuffer>();
  draw_screen_base(*fb, screen);
  const auto memory = fb->memory();
  return {{memory.begin(), memory.end()}, std::vector<std::uint8_t>(memory.size(), 0xFF)};
}

ExpectedScreens build() {
  ExpectedScreens all{base_of(Screen::Setup), base_of(Screen::Status), {}};
  for (const Screen screen : {Screen::Setup, Screen::Status}) {
    for (const PartKind side : {PartKind::LetterLeft, PartKind::LetterRight}) {
      add_part(all, screen, side, 0, letter_area(screen, side));
    }
  }
  for (int g = 0; g < static_cast<int>(setup_groups().size()); ++g) {
    add_part(all, Screen::Setup, PartKind::Heading, g, band_rect(heading_band_of(g)));
    add_part(all, Screen::Setup, PartKind::Options, g, options_area(g));
  }
  for (int c = 0; c <= static_cast<int>(DigitCell::TimeHundredths); ++c) {
    add_part(all, Screen::Status, PartKind::Cell, c, cell_rect(c));
  }
  add_part(all, Screen::Status, PartKind::HeatBar, 0, bar_rect(kHeatBar));
  add_part(all, Screen::Status, PartKind::RangeBar, 0, bar_rect(kRangeBar));
  add_part(all, Screen::Status, PartKind::Warning, 0, kFlashRect);
  return all;
}

bool row_lit(const Framebuffer& fb, const Rect& r, int y, bool& dark) {
  const auto memory = fb.memory();
  bool all_on = true;
  dark = true;
  for (int b = r.x1 / 8; b <= r.x2 / 8; ++b) {
    const std::uint8_t mask = edge_mask(r, b);
    const std::uint8_t bits = memory[row_offset(y) + static_cast<std::size_t>(b)] & mask;
    all_on = all_on && bits == mask;
    dark = dark && bits == 0;
  }
  return all_on;
}

// A bar fills its column from its top row down to the row above the base line.
int lit_bar_rows(const Framebuffer& fb, const Rect& r) {
  int lit = 0;
  bool dark = false;
  for (int y = r.y2; y >= r.y1; --y) {
    if (!row_lit(fb, r, y, dark)) break;
    ++lit;
  }
  for (int y = r.y2 - lit; y >= r.y1; --y) {
    row_lit(fb, r, y, dark);
    if (!dark) return -1;
  }
  return lit;
}

void draw_bar(Framebuffer& fb, BarColumn column, int rows) {
  for (int y = kBarBottom - rows + 1; y <= kBarBottom; ++y) {
    const auto row = static_cast<std::int16_t>(y);
    draw_line(fb, column.left, row, column.right, row, RasterOp::Set);
  }
}

void invert(Framebuffer& fb, const Band& band) {
  invert_band(fb, band.x1, band.top, band.x2, band.rows);
}

}  // namespace

const ExpectedScreens& expected_screens() {
  static const ExpectedScreens all = build();
  return all;
}

int part_shows(const Part& part, const Framebuffer& fb, int first_try) {
  if (part.kind == PartKind::HeatBar || part.kind == PartKind::RangeBar) {
    return lit_bar_rows(fb, part.rect);
  }
  const auto memory = fb.memory();
  const Rect& r = part.rect;
  const int first_byte = r.x1 / 8;
  const int last_byte = r.x2 / 8;
  const std::uint8_t left = edge_mask(r, first_byte);
  const std::uint8_t right = edge_mask(r, last_byte);
  const auto shows = [&](const std::vector<std::uint8_t>& figure) {
    std::size_t i = 0;
    for (int y = r.y1; y <= r.y2; ++y) {
      const std::uint8_t* row = &memory[row_offset(y)];
      for (int b = first_byte; b <= last_byte; ++b, ++i) {
        const std::uint8_t mask = b == first_byte ? left : b == last_byte ? right : 0xFF;
        if ((row[b] & mask) != figure[i]) return false;
      }
    }
    return true;
  };
  const auto count = static_cast<int>(part.figures.size());
  if (first_try >= 0 && first_try < count &&
      shows(part.figures[static_cast<std::size_t>(first_try)])) {
    return first_try;
  }
  for (int f = 0; f < count; ++f) {
    if (f != first_try && shows(part.figures[static_cast<std::size_t>(f)])) return f;
  }
  return -1;
}

void draw_screen_base(Framebuffer& fb, Screen screen) {
  draw_screen_frame(fb);
  if (screen == Screen::Setup) {
    draw_setup_layout(fb);
    draw_setup_labels(fb);
  } else {
    draw_status_layout(fb);
  }
}

void draw_part(Framebuffer& fb, Screen screen, PartKind kind, int index, int figure) {
  if (figure == 0 && kind != PartKind::Cell) return;
  switch (kind) {
    case PartKind::LetterLeft:
    case PartKind::LetterRight: {
      const auto letter = static_cast<UnitLetter>(figure - 1);
      const Point at = letter_origin(screen, kind, letter);
      draw_unit_letter(fb, letter, at.x, at.y);
      break;
    }
    case PartKind::Heading:
      invert(fb, heading_band_of(index));
      break;
    case PartKind::Options:
      invert(fb, option_band_of(index, static_cast<std::size_t>(figure - 1)));
      break;
    case PartKind::Cell:
      if (figure == 0) {
        blank_cell(fb, static_cast<DigitCell>(index));
      } else {
        show_cell_digit(fb, static_cast<DigitCell>(index), figure - 1);
      }
      break;
    case PartKind::HeatBar:
      draw_bar(fb, kHeatBar, figure);
      break;
    case PartKind::RangeBar:
      draw_bar(fb, kRangeBar, figure);
      break;
    case PartKind::Warning:
      draw_critical_frame(fb);
      draw_critical_text(fb);
      if (figure == 2) flash_critical(fb);
      break;
  }
}

}  // namespace panel::reading
