#pragma once

#include "apps/launcher/options.h"
#include "display/framebuffer.h"
#include "platform/realtime/realtime_run.h"
#include "platform/run_ended.h"
#include "platform/run_observer.h"

namespace panel {

// The whole program on the real clock, shown and typed on through host, until it exits or the
// user ends it there; with --loop, again and again after each exit until the user ends it. The
// options' key script is played (each run from its start) and taken from them.
RunEnded run_realtime(RealtimeHost& host, RunOptions& options, Framebuffer& fb,
                      const RunObservers& observers);

}  // namespace panel
