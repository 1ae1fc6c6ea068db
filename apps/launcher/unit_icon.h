// The programs' icon, drawn with their own figures: the status screen's large unit ring with
// the letter A in it, lit in a phosphor's colour on black. The window shows it; a packaging
// tool can write it out as PNG files of the sizes a desktop asks for.
#pragma once

#include "platform/phosphor.h"
#include "platform/window/window_settings.h"

namespace panel {

// size x size pixels, opaque; the ring enlarged by the largest whole number that fits with a
// pixel of black around it (at least 1: below 45 pixels the ring is cut at the edges).
ArgbImage unit_icon(int size, Rgb lit);

}  // namespace panel
