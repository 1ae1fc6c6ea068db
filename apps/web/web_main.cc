// The page's entry points for one program, built once per display variant. The page calls
// panel_run for each run (again after the program has exited, to start anew) and lays out its
// canvas through panel_lay_out; the panel_tube_ calls work the tube's look out with the tube's
// one model, the panel_test_ calls serve the page's checks.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "apps/launcher/demo_pace.h"
#include "apps/launcher/demo_script.h"
#include "apps/launcher/framebuffer_view.h"
#include "apps/web/replay_log.h"
#include "display/framebuffer.h"
#include "operation/program_sequence.h"
#include "platform/frame/frame_geometry.h"
#include "platform/key_script/key_script.h"
#include "platform/look/crt_picture.h"
#include "platform/look/persistence.h"
#include "platform/phosphor.h"
#include "platform/program_stage.h"
#include "platform/run_ended.h"
#include "platform/web/page_opening.h"

// clang-format off
EM_JS(void, page_refuse_script, (const char* message), {
  Module.panelPage.refuseScript(UTF8ToString(message));
});
EM_JS(void, page_set_layout, (int x, int y, int w, int h, int prescale_x, int prescale_y,
                              int linear_final), {
  Module.panelPage.setLayout({x: x, y: y, w: w, h: h, prescaleX: prescale_x,
                              prescaleY: prescale_y, linearFinal: linear_final !== 0});
});
EM_JS(void, page_put_tube, (const std::uint8_t* rgba, int x, int y, int w, int h), {
  Module.panelPage.putTube(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4),
                                         w, h), x, y);
});
EM_JS(void, page_take_replay, (const char* script, const std::uint8_t* picture, int bytes,
                               const std::uint8_t* memory, int memory_bytes), {
  Module.panelPage.takeReplay(UTF8ToString(script), HEAPU8.slice(picture, picture + bytes),
                              HEAPU8.slice(memory, memory + memory_bytes));
});
// clang-format on

namespace panel {
namespace {

// What the run in progress, or the last one, keeps for the page's checks.
struct PageRun {
  std::unique_ptr<Framebuffer> fb = std::make_unique<Framebuffer>();
  std::optional<ReplayLog> log;
};

PageRun& page_run() {
  static PageRun run;
  return run;
}

// The tube's look worked out as the window works it out: over the run's display memory, the
// rows the page saw change read at once, and what moved painted at the page's next frame, a
// rectangle at a time as RGBA.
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

// The whole run with keys (a key script, "" for none) played first on the real clock; the
// program's exit code, or -1 when the script is refused.
EMSCRIPTEN_KEEPALIVE int panel_run(const char* keys) {
  using namespace panel;
  auto parsed = parse_key_script(keys);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
    page_refuse_script(describe(*error).c_str());
    return -1;
  }
  PageRun& run = page_run();
  run.fb = std::make_unique<Framebuffer>();
  if (PageTube& tube = page_tube(); tube.picture) {
    start_tube(tube);
    put_tube(tube);
  }
  const RunEnded ended = run_on_page(
      framebuffer_view(*run.fb), std::move(std::get<KeyScript>(parsed)), [&run](PcServices& pc) {
        ReplayLog& log = run.log.emplace(pc, run.fb->memory());
        run_program(log, *run.fb);
      });
  return ended.exit_code;
}

// Lays the view (0 whole, 1 panel) out in an output of w x h device pixels, as the window
// does.
EMSCRIPTEN_KEEPALIVE void panel_lay_out(int w, int h, int view) {
  using namespace panel;
  const Size whole{kDisplay.width, kDisplay.height};
  const View shown = view == 1 ? View::Panel : View::Whole;
  const Size picture = shown == View::Panel ? Size{kDrawingArea.w, kDrawingArea.h} : whole;
  const FrameLayout l = layout_frame(picture, shown_frame(whole, Aspect::Monitor, shown), {w, h});
  page_set_layout(l.dest.x, l.dest.y, l.dest.w, l.dest.h, l.prescale_x, l.prescale_y,
                  l.linear_final ? 1 : 0);
}

// The keys the program takes at a stage, as the window's hint says them.
EMSCRIPTEN_KEEPALIVE const char* panel_stage_keys(int stage) {
  static std::string keys;
  keys = std::string(panel::stage_keys(static_cast<panel::ProgramStage>(stage)));
  return keys.c_str();
}

// The built-in demo's key script.
EMSCRIPTEN_KEEPALIVE const char* panel_demo_script() {
  static const std::string script = panel::demo_script(panel::kTicksPerCooledRow);
  return script.c_str();
}

// The phosphor's colour as 0xRRGGBB; 0 white, 1 green, 2 amber.
EMSCRIPTEN_KEEPALIVE int panel_lit_color(int phosphor) {
  using namespace panel;
  const Rgb c = lit_color(static_cast<Phosphor>(phosphor));
  return c.r << 16 | c.g << 8 | c.b;
}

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

// Hands the page the run's replay script, display memory at the ask after its last key, and
// display memory now.
EMSCRIPTEN_KEEPALIVE void panel_test_replay() {
  using namespace panel;
  PageRun& run = page_run();
  const std::string script = run.log ? run.log->script() : std::string();
  static const std::vector<std::uint8_t> none;
  const std::vector<std::uint8_t>& at_ask = run.log ? run.log->picture_at_ask() : none;
  const auto memory = run.fb->memory();
  page_take_replay(script.c_str(), at_ask.data(), static_cast<int>(at_ask.size()), memory.data(),
                   static_cast<int>(memory.size()));
}

// The keys the run has taken, or -1 while it has not asked for another since the last: a
// look that copies nothing, for checks that wait on it.
EMSCRIPTEN_KEEPALIVE int panel_test_keys_taken() {
  const panel::PageRun& run = panel::page_run();
  if (!run.log || !run.log->asked()) return -1;
  return static_cast<int>(run.log->keys_taken());
}

}  // extern "C"
