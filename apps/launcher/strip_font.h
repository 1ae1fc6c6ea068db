// The help strip's glyphs, drawn by the program's own figures: the set-up table's small
// capitals, and in their stroke the characters the keys' words and the names of files need
// that the panel never shows (digits, J, K, Q, X, Z, signs and the lower case).
#pragma once

#include "platform/window/window_loader.h"  // StripFont, in the window's settings

namespace panel {

StripFont strip_font();

}  // namespace panel
