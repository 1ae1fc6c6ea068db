#pragma once

#include <cstdint>

#include "display/framebuffer.h"
#include "platform/key_script/key_script.h"
#include "platform/run_ended.h"
#include "platform/run_observer.h"

namespace panel {

// The whole program on the headless stand-in, until it exits or its script runs out; the
// picture it leaves is in fb.
RunEnded run_headless(KeyScript script, std::uint16_t clock_start, Framebuffer& fb,
                      const RunObservers& observers = {});

}  // namespace panel
