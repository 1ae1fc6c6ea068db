#include "screens/status_screen.h"

#include <initializer_list>
#include <utility>

#include "display/line.h"
#include "figures/counter_digits.h"
#include "figures/emblems.h"
#include "figures/stroke_font.h"

namespace panel {
namespace {

constexpr GlyphSet L = GlyphSet::LargeCaps;

// clang-format off
constexpr std::int16_t kRuleRows[] = {49, 50, 51, 52};

constexpr std::int16_t kTitleXs[]    = {266, 278, 302, 314, 328, 338, 350};
constexpr std::int16_t kSubtitleXs[] = {158, 170, 182, 194, 206, 218, 240, 252, 264, 276, 288, 300,
                                        324, 336, 348, 360, 372, 384, 407, 419, 431, 443, 455, 467};
constexpr TextRun kTitleRuns[] = {
    {L, "MP 701-E", 8, kTitleXs},
    {L, "REMOTE SENTRY WEAPON SYSTEM", 25, kSubtitleXs},
};

struct Line { std::int16_t x1, y1, x2, y2; };
constexpr Line kBoxes[] = {
    {261, 84, 371, 84}, {261, 138, 371, 138}, {261, 85, 261, 137}, {371, 85, 371, 137},      // rounds
    {241, 174, 391, 174}, {241, 228, 391, 228}, {241, 175, 241, 227}, {391, 175, 391, 227},  // time
};

// The twelve ticks every 12 rows from row 84; long at 84 and 156, middle every 24 rows between.
constexpr std::int16_t kFirstTickRow = kScaleTop;
constexpr std::int16_t kTickPitch = 12;
constexpr std::int16_t kTickLengths[] = {12, 4, 8, 4, 8, 4, 12, 4, 8, 4, 8, 4};

// Spines of the two scales; the ticks end one pixel left of them.
constexpr std::int16_t kHeatSpine = 474;
constexpr std::int16_t kRangeSpine = 560;  // R(M) has Temp's ticks, 86 pixels to its right

constexpr std::int16_t kRoundsXs[]    = {101, 113, 125, 137, 149, 161};
constexpr std::int16_t kRemainingXs[] = {89, 101, 113, 125, 139, 149, 163, 173, 185};
constexpr std::int16_t kTimeAtXs[]    = {83, 97, 107, 119, 143, 155, 179, 189, 201, 213};
constexpr std::int16_t kSecsXs[]      = {118, 129, 141, 153, 165, 180};
constexpr std::int16_t kTempXs[]      = {433, 445, 457, 469};
constexpr std::int16_t kRangeXs[]     = {513, 526, 537, 552};
constexpr TextRun kLabels[] = {
    {L, "Rounds", 87, kRoundsXs},
    {L, "Remaining", 104, kRemainingXs},
    {L, "TIME AT 100%", 183, kTimeAtXs},
    {L, "(secs)", 203, kSecsXs},
    {L, "Temp", 60, kTempXs},
    {L, "R(M)", 60, kRangeXs},
};

// Pointer: rows from column 240 to their right end, upper half top-down, then lower half
// bottom-up; the middle row 114 ends directly left of the rounds box.
struct PointerRow { std::int16_t y, right; };
constexpr PointerRow kPointer[] = {
    {104, 241}, {105, 243}, {106, 245}, {107, 247}, {108, 249}, {109, 251}, {110, 253},
    {111, 255}, {112, 257}, {113, 259}, {114, 260},
    {124, 241}, {123, 243}, {122, 245}, {121, 247}, {120, 249}, {119, 251}, {118, 253},
    {117, 255}, {116, 257}, {115, 259},
};
constexpr std::int16_t kPointerLeft = 240;

constexpr std::int16_t kDecimalPointRows[] = {209, 210, 211, 212};
// clang-format on

void set_line(Framebuffer& fb, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  draw_line(fb, x1, y1, x2, y2, RasterOp::Set);
}

void draw_scale(Framebuffer& fb, std::int16_t spine_x) {
  const auto tick_end = static_cast<std::int16_t>(spine_x - 1);
  for (int i = 0; i < 12; ++i) {
    const auto row = static_cast<std::int16_t>(kFirstTickRow + i * kTickPitch);
    set_line(fb, static_cast<std::int16_t>(tick_end - kTickLengths[i] + 1), row, tick_end, row);
  }
  // The base line runs under the bar column, four pixels beyond it on the left.
  set_line(fb, static_cast<std::int16_t>(spine_x - 32), 228, tick_end, 228);
  set_line(fb, spine_x, 228, spine_x, kFirstTickRow);
}

}  // namespace

std::span<const TextRun> status_labels() {
  return kLabels;
}

void draw_status_layout(Framebuffer& fb) {
  for (const std::int16_t y : kRuleRows) set_line(fb, 67, y, 572, y);
  for (const TextRun& run : kTitleRuns) draw_text_run(fb, run);
  draw_unit_ring(fb, UnitRing::LargeRing, 75, 4);
  draw_unit_ring(fb, UnitRing::LargeRing, 522, 4);
  for (const Line& l : kBoxes) set_line(fb, l.x1, l.y1, l.x2, l.y2);
  draw_scale(fb, kHeatSpine);
  draw_scale(fb, kRangeSpine);
  for (const TextRun& run : kLabels) draw_text_run(fb, run);
  for (const PointerRow& row : kPointer) set_line(fb, kPointerLeft, row.y, row.right, row.y);
  for (const std::int16_t y : kDecimalPointRows) set_line(fb, 311, y, 314, y);
}

void draw_initial_rounds(Framebuffer& fb) {
  // The screen is new, so the cells need no clearing.
  for (const auto& [cell, digit] :
       {std::pair{DigitCell::RoundsHundreds, 5}, std::pair{DigitCell::RoundsTens, 0},
        std::pair{DigitCell::RoundsUnits, 0}}) {
    const Point at = cell_origin(cell);
    draw_figure(fb, counter_digit(digit), at.x, at.y, RasterOp::Set);
  }
}

void draw_initial_time(Framebuffer& fb) {
  for (const DigitCell cell : {DigitCell::TimeTens, DigitCell::TimeUnits, DigitCell::TimeTenths,
                               DigitCell::TimeHundredths}) {
    const Point at = cell_origin(cell);
    draw_figure(fb, counter_digit(3), at.x, at.y, RasterOp::Set);
  }
}

void draw_initial_heat(Framebuffer& fb) {
  for (std::int16_t x = kHeatBar.left; x <= kHeatBar.right; ++x) {
    set_line(fb, x, kInitialHeatTop, x, kBarBottom);
  }
}

}  // namespace panel
