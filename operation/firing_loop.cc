#include "operation/firing_loop.h"

#include "display/line.h"
#include "figures/counter_digits.h"
#include "operation/keys.h"
#include "screens/critical_warning.h"
#include "screens/status_screen.h"

namespace panel {
namespace {

constexpr std::uint16_t kTimeUnitsPerStep = 20;
constexpr std::uint16_t kWarningRounds = 50;
constexpr std::uint16_t kIdleWrap = 251;
constexpr std::uint16_t kIdleCool = 250;
constexpr std::uint16_t kIdleFlash = 249;
constexpr std::uint16_t kIdleWait = 4;
constexpr std::uint16_t kRangeMultiplier = 0x8405;
constexpr std::uint16_t kRangeHighest = 84;  // the top tick's row
// The erase reaches row 84 too, so a bar topped at 84 leaves no lit row behind.
constexpr std::int16_t kRangeEraseTop = 84;

// While firing, the warning flashes every fourth step from 46 rounds down.
bool flashes_while_firing(std::uint16_t rounds) {
  return rounds < kWarningRounds && rounds >= 2 && (rounds - 2) % 4 == 0;
}

void heat_row(Framebuffer& fb, std::uint16_t row, RasterOp op) {
  const auto y = static_cast<std::int16_t>(row);
  draw_line(fb, kHeatBar.left, y, kHeatBar.right, y, op);
}

// The slower digits are drawn only when they change; shown keeps what the cell holds.
void show_if_changed(Framebuffer& fb, DigitCell cell, int digit, std::uint16_t& shown) {
  if (digit == shown) return;
  show_cell_digit(fb, cell, digit);
  shown = static_cast<std::uint16_t>(digit);
}

void draw_warning(Framebuffer& fb) {
  draw_critical_frame(fb);
  draw_critical_text(fb);
}

void idle_checks(PcServices& pc, Framebuffer& fb, FiringState& s) {
  if (s.idle_count == kIdleCool) {
    wait_ticks(pc, kIdleWait);
    if (s.heat_level < kHeatRest) {
      heat_row(fb, s.heat_level, RasterOp::Clear);
      ++s.heat_level;
      s.idle_count = 0;
    }
  }
  if (s.idle_count == kIdleFlash && s.rounds < kWarningRounds) flash_critical(fb);
}

enum class StepEnd { Continue, Stopped, Emptied };

StepEnd firing_step(PcServices& pc, Framebuffer& fb, FiringState& s) {
  // Leading cells, tested on the values before this step takes anything.
  if (s.time_units == 3000) blank_cell(fb, DigitCell::TimeTens);
  if (s.time_units == 300) show_cell_digit(fb, DigitCell::TimeUnits, 0);
  if (s.rounds == 100) show_cell_digit(fb, DigitCell::RoundsHundreds, 0);
  if (s.rounds == 10) show_cell_digit(fb, DigitCell::RoundsTens, 0);

  wait_ticks(pc, 1);
  if (s.heat_level > kHeatLimit) {
    heat_row(fb, s.heat_level, RasterOp::Set);
    --s.heat_level;
  }
  --s.rounds;
  s.time_units = static_cast<std::uint16_t>(s.time_units - kTimeUnitsPerStep);
  show_rounds(fb, s);
  show_time(fb, s);

  if (pc.poll_key() == kSpaceKey) {
    erase_range_bar(fb);
    if (s.rounds == 0) return StepEnd::Emptied;
    // A stop on the step that reaches 50 rounds still puts the warning up, so the later
    // flashes have a box to invert.
    if (s.rounds == kWarningRounds) draw_warning(fb);
    return StepEnd::Stopped;
  }
  if (s.rounds == kWarningRounds) draw_warning(fb);
  if (flashes_while_firing(s.rounds)) flash_critical(fb);
  return s.rounds == 0 ? StepEnd::Emptied : StepEnd::Continue;
}

}  // namespace

void range_random(FiringState& s) {
  std::uint32_t candidate = 0;
  do {
    const std::uint32_t product = std::uint32_t{s.seed} * kRangeMultiplier;
    s.seed = static_cast<std::uint16_t>(product);
    candidate = (product >> 16) & 0xFF;
  } while (candidate < kRangeHighest || candidate > static_cast<std::uint32_t>(kBarBottom));
  s.range_top = static_cast<std::uint16_t>(candidate);
}

void draw_range_bar(Framebuffer& fb, const FiringState& s) {
  for (std::int16_t x = kRangeBar.left; x <= kRangeBar.right; ++x) {
    draw_line(fb, x, static_cast<std::int16_t>(s.range_top), x, kBarBottom, RasterOp::Set);
  }
}

void erase_range_bar(Framebuffer& fb) {
  for (std::int16_t x = kRangeBar.left; x <= kRangeBar.right; ++x) {
    draw_line(fb, x, kRangeEraseTop, x, kBarBottom, RasterOp::Clear);
  }
}

void show_rounds(Framebuffer& fb, FiringState& s) {
  const int r = s.rounds;
  if (r >= 100) show_if_changed(fb, DigitCell::RoundsHundreds, r / 100, s.shown_rounds_hundreds);
  if (r >= 10) show_if_changed(fb, DigitCell::RoundsTens, r / 10 % 10, s.shown_rounds_tens);
  show_cell_digit(fb, DigitCell::RoundsUnits, r % 10);
}

void show_time(Framebuffer& fb, FiringState& s) {
  const int v = s.time_units / 3;  // hundredths of a second
  if (v >= 1000) show_if_changed(fb, DigitCell::TimeTens, v / 1000, s.shown_time_tens);
  if (v >= 100) show_if_changed(fb, DigitCell::TimeUnits, v / 100 % 10, s.shown_time_units);
  if (v >= 100) {
    show_if_changed(fb, DigitCell::TimeTenths, v / 10 % 10, s.shown_time_tenths);
  } else {
    show_cell_digit(fb, DigitCell::TimeTenths, v / 10);  // 0 below 0.10
  }
  show_cell_digit(fb, DigitCell::TimeHundredths, v % 10);
}

FiringState run_firing_loop(PcServices& pc, Framebuffer& fb) {
  FiringState s;
  for (;;) {
    if (pc.poll_key() == kSpaceKey) {
      range_random(s);
      draw_range_bar(fb, s);
      StepEnd end = StepEnd::Continue;
      while ((end = firing_step(pc, fb, s)) == StepEnd::Continue) {
      }
      if (end == StepEnd::Emptied) return s;
      // A stop runs the idle checks once without advancing the idle count.
    } else if (++s.idle_count == kIdleWrap) {
      s.idle_count = 0;
    }
    idle_checks(pc, fb, s);
  }
}

}  // namespace panel
