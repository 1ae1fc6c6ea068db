// The two screens as the program sequence builds them, for tests that start from a finished
// screen.
#pragma once

#include "display/framebuffer.h"
#include "screens/screen_frame.h"
#include "screens/setup_screen.h"
#include "screens/status_screen.h"

namespace panel::testing {

inline void build_setup_screen(Framebuffer& fb) {
  draw_screen_frame(fb);
  draw_setup_layout(fb);
  draw_setup_labels(fb);
}

// Without a unit letter: the firing loop never touches the rings.
inline void build_status_screen(Framebuffer& fb) {
  draw_screen_frame(fb);
  draw_status_layout(fb);
  draw_initial_rounds(fb);
  draw_initial_time(fb);
  draw_initial_heat(fb);
}

}  // namespace panel::testing
