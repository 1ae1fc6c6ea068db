#pragma once

#include "display/framebuffer.h"
#include "platform/screen_view.h"

namespace panel {

// The whole picture of this program's display, every row where the variant keeps it.
ScreenView framebuffer_view(const Framebuffer& fb);

}  // namespace panel
