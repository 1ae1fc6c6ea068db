#pragma once

#include "display/framebuffer.h"

namespace panel {

// The three-pixel frame around the drawing area x 64 to 575, y 0 to 255; both screens use it.
void draw_screen_frame(Framebuffer& fb);

}  // namespace panel
