#pragma once

#include "display/framebuffer.h"
#include "platform/pc_services.h"

namespace panel {

// Walks the set-up table until the operator has armed the weapon.
void run_selection_sequence(PcServices& pc, Framebuffer& fb);

}  // namespace panel
