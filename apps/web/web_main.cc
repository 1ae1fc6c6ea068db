// The page's entry points for one program, built once per display variant. The page calls
// panel_run for each run (again after the program has exited, to start anew) and lays out its
// canvas through panel_lay_out; the panel_test_ calls serve the page's checks.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "apps/launcher/demo_pace.h"
#include "apps/launcher/demo_script.h"
#include "apps/launcher/framebuffer_view.h"
#include "apps/web/replay_log.h"
#include "display/framebuffer.h"
#include "operation/program_sequence.h"
#include "platform/frame/frame_geometry.h"
#include "platform/key_script/key_script.h"
#include "platform/look/glow.h"
#include "platform/look/persistence.h"
#include "platform/look/scan_lines.h"
#include "platform/phosphor.h"
#include "platform/realtime/program_stage.h"
#include "platform/realtime/realtime_services.h"
#include "platform/realtime/tick_clock.h"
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
  const std::unique_ptr<RealtimeHost> host = open_page(framebuffer_view(*run.fb));
  RealtimeServices pc(*host, std::move(std::get<KeyScript>(parsed)), ticks_since_midnight());
  ReplayLog& log = run.log.emplace(pc, run.fb->memory());
  RunEnded ended{};
  try {
    run_program(log, *run.fb);
  } catch (const RunEnded& end) {
    ended = end;
  }
  // The last clear, which the run ended before showing.
  if (host->picture_changed()) host->present();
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

// The tube's look as the page composes it, from the window's own constants: the phosphor's
// time to a tenth in milliseconds, the light below which a pixel is black, the glow's spread
// in picture pixels and its strength, and the scan lines' gain at within a display row that
// spans rows_per_row screen rows.
EMSCRIPTEN_KEEPALIVE double panel_phosphor_tenth_ms(int phosphor) {
  return panel::phosphor_data(static_cast<panel::Phosphor>(phosphor)).tenth_seconds * 1000;
}
EMSCRIPTEN_KEEPALIVE double panel_settled_light() {
  return panel::kSettledLight;
}
EMSCRIPTEN_KEEPALIVE double panel_glow_spread() {
  return panel::kGlowSpread;
}
EMSCRIPTEN_KEEPALIVE double panel_glow_strength() {
  return panel::kGlowStrength;
}
EMSCRIPTEN_KEEPALIVE double panel_scan_gain(double rows_per_row, double within) {
  return panel::beam_gain(within, panel::scan_line_depth(rows_per_row));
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
