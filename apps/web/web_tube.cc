// The tube's look on the page, in the module built with it (panelNNN-crt): the page's entry
// points to the tube (platform/web/page_tube.h). The flat module leaves all of it out.
#include <emscripten.h>

#include "apps/launcher/framebuffer_view.h"
#include "apps/web/page_run.h"
#include "platform/phosphor.h"
#include "platform/web/page_tube.h"

namespace panel {
namespace {

PageTube& page_tube() {
  static PageTube tube;
  return tube;
}

}  // namespace
}  // namespace panel

extern "C" {

// What the page's tube clock needs of the model: the phosphor's time to a tenth in
// milliseconds, and the light below which a pixel is black.
EMSCRIPTEN_KEEPALIVE double panel_phosphor_tenth_ms(int phosphor) {
  return panel::PageTube::tenth_seconds(static_cast<panel::Phosphor>(phosphor)) * 1000;
}
EMSCRIPTEN_KEEPALIVE double panel_settled_light() {
  return panel::PageTube::settled_light();
}

// The tube's look on the CPU in the phosphor (0 white, 1 green, 2 amber) and the view (0
// whole, 1 panel), laid out in a frame of w x h as panel_lay_out laid it out; the whole frame
// goes to the page.
EMSCRIPTEN_KEEPALIVE void panel_tube_lay_out(int phosphor, int view, int w, int h, int prescale_x,
                                             int prescale_y, int linear_final) {
  using namespace panel;
  page_tube().lay_out(static_cast<Phosphor>(phosphor), view == 1 ? View::Panel : View::Whole, w, h,
                      prescale_x, prescale_y, linear_final != 0);
  // The run's memory is the tube's from its start, and so is each new run's.
  const auto restart = [] { page_tube().start(framebuffer_view(*page_run().fb)); };
  restart();
  page_run().started = restart;
}
// Picture rows first to last changed; read, with the others that did, seconds after the
// tube's light last moved by panel_tube_read, at once, so that a pixel gone dark fades from
// then; painted at the next frame.
EMSCRIPTEN_KEEPALIVE void panel_tube_changed(int first, int last) {
  panel::page_tube().changed(first, last);
}
EMSCRIPTEN_KEEPALIVE void panel_tube_read(double seconds) {
  panel::page_tube().read(seconds);
}
// The frame, seconds after the light last moved: what moved goes to the page. Once the page
// finds the phosphor settled (settled 1), the last glimmer below the darkest shade goes too.
// Returns 1 while something still fades.
EMSCRIPTEN_KEEPALIVE int panel_tube_frame(double seconds, int settled) {
  return panel::page_tube().frame(seconds, settled != 0) ? 1 : 0;
}

}  // extern "C"
