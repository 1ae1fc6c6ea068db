// The tube's look on the page, in the module built with it (panelNNN-crt): the window's one
// model of the tube over the run's display memory, worked out as the window works it out, the
// rows the page saw change read at once and what moved put into the page's canvas at its next
// frame, a rectangle at a time. The flat module leaves all of it out.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "apps/launcher/framebuffer_view.h"
#include "apps/web/page_run.h"
#include "platform/frame/frame_geometry.h"
#include "platform/look/crt_picture.h"
#include "platform/look/persistence.h"
#include "platform/phosphor.h"

// clang-format off
EM_JS(void, page_put_tube, (const std::uint8_t* rgba, int x, int y, int w, int h), {
  Module.panelPage.putTube(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4),
                                         w, h), x, y);
});
// clang-format on

namespace panel {
namespace {

// The tube over the run's display memory: the rows to paint at the next frame, as RGBA.
struct PageTube {
  Phosphor phosphor = Phosphor::White;
  View view = View::Whole;
  FrameLayout layout;
  ScreenView shown;
  std::optional<CrtPicture> picture;
  // The columns of each frame row to paint at the next frame, none when first > last.
  std::vector<std::pair<int, int>> due;
  std::vector<int> changed;  // picture rows, top first
  std::vector<std::uint8_t> rgba;
  std::vector<std::uint32_t> row;
};

PageTube& page_tube() {
  static PageTube tube;
  return tube;
}

// The tube's light moved seconds after its last move, the picture rows in changed read again:
// what to paint at the next frame.
void move_tube(PageTube& tube, const std::vector<int>& changed, double seconds) {
  for (const FrameBand& band : tube.picture->update(changed, seconds)) {
    auto& due = tube.due[static_cast<std::size_t>(band.row)];
    due = {std::min(due.first, band.first), std::max(due.second, band.last)};
  }
}

// The tube anew over the run's memory, every row read, lit at once, and all of it due.
void start_tube(PageTube& tube) {
  tube.shown = shown_part(framebuffer_view(*page_run().fb), tube.view);
  tube.picture.emplace(tube.shown, tube.phosphor, tube.layout);
  tube.due.assign(static_cast<std::size_t>(tube.layout.dest.h), {tube.layout.dest.w, -1});
  std::vector<int> all;
  for (int y = 0; y < tube.shown.height; ++y) all.push_back(y);
  move_tube(tube, all, 1.0);
  for (auto& due : tube.due) due = {0, tube.layout.dest.w - 1};
}

// What is due, a rectangle at a time.
void put_tube(PageTube& tube) {
  std::vector<FrameBand> bands;
  for (std::size_t r = 0; r < tube.due.size(); ++r) {
    auto& due = tube.due[r];
    if (due.first > due.second) continue;
    bands.push_back({static_cast<int>(r), due.first, due.second});
    due = {tube.layout.dest.w, -1};
  }
  for (const Rect& r : band_runs(bands)) {
    tube.rgba.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h) * 4);
    tube.row.resize(static_cast<std::size_t>(r.w));
    std::uint8_t* out = tube.rgba.data();
    for (int y = r.y; y < r.y + r.h; ++y) {
      tube.picture->paint({y, r.x, r.x + r.w - 1}, tube.row);
      for (const std::uint32_t word : tube.row) {
        *out++ = static_cast<std::uint8_t>(word >> 16);
        *out++ = static_cast<std::uint8_t>(word >> 8);
        *out++ = static_cast<std::uint8_t>(word);
        *out++ = 0xFF;
      }
    }
    page_put_tube(tube.rgba.data(), r.x, r.y, r.w, r.h);
  }
}

}  // namespace
}  // namespace panel

extern "C" {

// What the page's tube clock needs of the model: the phosphor's time to a tenth in
// milliseconds, and the light below which a pixel is black.
EMSCRIPTEN_KEEPALIVE double panel_phosphor_tenth_ms(int phosphor) {
  return panel::phosphor_data(static_cast<panel::Phosphor>(phosphor)).tenth_seconds * 1000;
}
EMSCRIPTEN_KEEPALIVE double panel_settled_light() {
  return panel::kSettledLight;
}

// The tube's look on the CPU in the phosphor (0 white, 1 green, 2 amber) and the view (0
// whole, 1 panel), laid out in a frame of w x h as panel_lay_out laid it out; the whole frame
// goes to the page.
EMSCRIPTEN_KEEPALIVE void panel_tube_lay_out(int phosphor, int view, int w, int h, int prescale_x,
                                             int prescale_y, int linear_final) {
  using namespace panel;
  PageTube& tube = page_tube();
  tube.phosphor = static_cast<Phosphor>(phosphor);
  tube.view = view == 1 ? View::Panel : View::Whole;
  tube.layout = {{0, 0, w, h}, prescale_x, prescale_y, linear_final != 0};
  start_tube(tube);
  put_tube(tube);
  // Each new run's memory is the tube's from its start.
  page_run().started = [] {
    start_tube(page_tube());
    put_tube(page_tube());
  };
}
// Picture rows first to last changed; read, with the others that did, seconds after the
// tube's light last moved by panel_tube_read, at once, so that a pixel gone dark fades from
// then; painted at the next frame.
EMSCRIPTEN_KEEPALIVE void panel_tube_changed(int first, int last) {
  panel::PageTube& tube = panel::page_tube();
  for (int y = first; y <= last; ++y) tube.changed.push_back(y);
}
EMSCRIPTEN_KEEPALIVE void panel_tube_read(double seconds) {
  panel::PageTube& tube = panel::page_tube();
  if (tube.picture) panel::move_tube(tube, tube.changed, seconds);
  tube.changed.clear();
}
// The frame, seconds after the light last moved: what moved goes to the page. Once the page
// finds the phosphor settled (settled 1), the last glimmer below the darkest shade goes too.
// Returns 1 while something still fades.
EMSCRIPTEN_KEEPALIVE int panel_tube_frame(double seconds, int settled) {
  panel::PageTube& tube = panel::page_tube();
  if (!tube.picture) return 0;
  panel::move_tube(tube, {}, seconds);
  if (settled != 0 && tube.picture->fading()) panel::move_tube(tube, {}, 1.0);
  panel::put_tube(tube);
  return tube.picture->fading() ? 1 : 0;
}

}  // extern "C"
