#include "operation/selection_sequence.h"

#include "display/line.h"
#include "operation/selection_walk.h"

namespace panel {
namespace {

void invert(Framebuffer& fb, const Band& band) {
  invert_band(fb, band.x1, band.top, band.x2, band.rows);
}

}  // namespace

void run_selection_sequence(PcServices& pc, Framebuffer& fb) {
  invert(fb, walk_start_band());
  WalkState state = kWalkStart;
  while (state.phase != WalkPhase::Done) {
    const WalkStep step = walk_transition(state, pc.read_key_wait());
    for (std::uint8_t i = 0; i < step.inversion_count; ++i) invert(fb, step.inversions[i]);
    state = step.next;
  }
}

}  // namespace panel
