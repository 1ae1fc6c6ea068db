// The help strip's glyphs, drawn by the program's own figures: the set-up table's small
// capitals, and in their stroke the few characters the keys' words need that the panel never
// shows (digits, K, Q, X and signs).
#pragma once

#include "platform/window/window_loader.h"  // StripFont, in the window's settings

namespace panel {

StripFont strip_font();

}  // namespace panel
