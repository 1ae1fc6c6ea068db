#pragma once

#include <cstdint>

#include "display/framebuffer.h"
#include "platform/headless/headless_services.h"
#include "platform/realtime/realtime_host.h"
#include "platform/run_ended.h"

namespace panel {

// The whole program on the real clock, shown and typed on through host, until it exits or the
// user ends it there.
RunEnded run_realtime(RealtimeHost& host, KeyScript script, std::uint16_t clock_start,
                      Framebuffer& fb);

}  // namespace panel
