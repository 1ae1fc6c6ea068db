// The page stand-in as the page's entry points see it: display memory drawn on the page's
// canvas, keys from the page, waits asleep in the browser (see web_host.cc). Everything else of
// the page stays inside platform/web/.
#pragma once

#include <functional>

#include "platform/display_choices.h"
#include "platform/frame/frame_geometry.h"
#include "platform/key_script/key_script.h"
#include "platform/pc_services.h"
#include "platform/run_ended.h"
#include "platform/screen_view.h"

namespace panel {

// The program on the page over screen, the whole of display memory, brought at once to the
// state after start, with keys played from there on the browser's clock, until it exits or the
// visitor ends it; the picture it left goes up last. Module.panelPage must be set.
RunEnded run_on_page(const ScreenView& screen, KeyScript keys, KeyScript start,
                     const std::function<void(PcServices&)>& program);

// Where picture, the view of display memory whole, goes in an output of device pixels, as the
// window lays it out at the monitor's 4:3.
FrameLayout page_layout(Size whole, Size picture, View view, Size output);

}  // namespace panel
