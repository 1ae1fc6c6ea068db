// The demo's pace at the end of the run, which differs between the two displays.
#pragma once

#include <chrono>
#include <cstdint>

#include "display/display_variant.h"
#include "platform/realtime/realtime_run.h"

namespace panel {

// What the end of the run spends on each Temp row it clears, in ticks rounded up: the pause,
// and in the linear display four ticks more.
constexpr std::uint32_t kTicksPerCooledRow =
    1 + (kVariant == DisplayVariant::Linear480 ? 4 : 0) +
    static_cast<std::uint32_t>(kDelayPause / std::chrono::milliseconds(55));

}  // namespace panel
