#include "operation/program_sequence.h"

#include "display/line.h"
#include "figures/emblems.h"
#include "operation/firing_loop.h"
#include "operation/selection_sequence.h"
#include "screens/critical_warning.h"
#include "screens/screen_frame.h"
#include "screens/setup_screen.h"
#include "screens/status_screen.h"

namespace panel {
namespace {

// Keys a to d name the unit; everything else, capitals included, is ignored.
UnitLetter choose_unit(PcServices& pc) {
  for (;;) {
    const std::uint8_t key = pc.read_key_wait();
    if (key >= 'a' && key <= 'd') return static_cast<UnitLetter>(key - 'a');
  }
}

void draw_letter(Framebuffer& fb, UnitLetter letter, Point left, Point right) {
  draw_unit_letter(fb, letter, left.x, left.y);
  draw_unit_letter(fb, letter, right.x, right.y);
}

void draw_status_screen(Framebuffer& fb, UnitLetter letter) {
  draw_screen_frame(fb);
  const LetterPlacement& at = letter_placement(letter);
  draw_letter(fb, letter, at.status_left, at.status_right);
  draw_status_layout(fb);
  draw_initial_rounds(fb);
  draw_initial_time(fb);
  draw_initial_heat(fb);
}

// The pause before each Temp row; the linear display adds four ticks to it.
void end_of_run_pause(PcServices& pc) {
  pc.delay_pause();
  if constexpr (kVariant == DisplayVariant::Linear480) wait_ticks(pc, 4);
}

// Clears the Temp rows from heat_level down to row 157, top first; row 158 stays lit.
void cool_down(PcServices& pc, Framebuffer& fb, std::uint16_t& heat_level) {
  do {
    end_of_run_pause(pc);
    const auto y = static_cast<std::int16_t>(heat_level);
    draw_line(fb, kHeatBar.left, y, kHeatBar.right, y, RasterOp::Clear);
    ++heat_level;
  } while (heat_level < kHeatRest);
}

}  // namespace

void run_program(PcServices& pc, Framebuffer& fb) {
  pc.set_video_mode(kDisplay.video_mode);
  clear_screen(fb);

  draw_screen_frame(fb);
  draw_setup_layout(fb);
  draw_setup_labels(fb);
  const UnitLetter letter = choose_unit(pc);
  const LetterPlacement& at = letter_placement(letter);
  draw_letter(fb, letter, at.setup_left, at.setup_right);
  run_selection_sequence(pc, fb);

  clear_screen(fb);
  draw_status_screen(fb, letter);
  FiringState state = run_firing_loop(pc, fb);

  // The warning is left inverted while the run winds down.
  if (read_critical_state_word(fb) != kStateWordInverted) flash_critical(fb);
  cool_down(pc, fb, state.heat_level);

  pc.read_key_wait();
  pc.read_key_wait();
  clear_screen(fb);
  pc.exit_program(0);
}

}  // namespace panel
