// The page stand-in as the page's entry points see it: display memory drawn on the page's
// canvas, keys from the page, waits asleep in the browser (see web_host.h).
#pragma once

#include <memory>

#include "platform/realtime/realtime_host.h"
#include "platform/screen_view.h"

namespace panel {

// The page's host over screen, the whole of display memory; Module.panelPage must be set.
std::unique_ptr<RealtimeHost> open_page(const ScreenView& screen);

}  // namespace panel
