#pragma once

#include "display/framebuffer.h"
#include "platform/pc_services.h"

namespace panel {

// The whole run, from the mode switch to the exit; ends through exit_program.
[[noreturn]] void run_program(PcServices& pc, Framebuffer& fb);

}  // namespace panel
