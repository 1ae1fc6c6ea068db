// The page's entry points for one program, built once per display variant. The page calls
// panel_run for each run (again after the program has exited, to start anew) and lays out its
// canvas through panel_lay_out; the panel_test_ calls serve the page's checks. The tube's look
// is in a module of its own (web_tube.cc), which the page loads only when it is asked for.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "apps/launcher/demo_pace.h"
#include "apps/launcher/demo_script.h"
#include "apps/launcher/framebuffer_view.h"
#include "apps/web/page_run.h"
#include "operation/program_sequence.h"
#include "platform/key_script/key_script.h"
#include "platform/phosphor.h"
#include "platform/program_stage.h"
#include "platform/run_ended.h"
#include "platform/web/page_opening.h"

// clang-format off
EM_JS(void, page_refuse_script, (const char* name, const char* message), {
  Module.panelPage.refuseScript(UTF8ToString(name), UTF8ToString(message));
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

PageRun& page_run() {
  static PageRun run;
  return run;
}

}  // namespace panel

extern "C" {

// The whole run, opened at once at the state after start (a key script, "" for none, as
// --start-at), with keys played from there on the real clock; the program's exit code, or -1
// when a script is refused.
EMSCRIPTEN_KEEPALIVE int panel_run(const char* keys, const char* start) {
  using namespace panel;
  auto parsed = parse_key_script(keys);
  auto opening = parse_key_script(start);
  // Each refusal is told, under the address's name of its script.
  const auto refused = [](const char* name, const auto& script) {
    const auto* error = std::get_if<KeyScriptError>(&script);
    if (error != nullptr) page_refuse_script(name, describe(*error).c_str());
    return error != nullptr;
  };
  const bool keys_refused = refused("keys", parsed);
  const bool start_refused = refused("start", opening);
  if (keys_refused || start_refused) return -1;
  PageRun& run = page_run();
  run.fb = std::make_unique<Framebuffer>();
  if (run.started) run.started();
  const RunEnded ended =
      run_on_page(framebuffer_view(*run.fb), std::move(std::get<KeyScript>(parsed)),
                  std::move(std::get<KeyScript>(opening)), [&run](PcServices& pc) {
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
  const FrameLayout l = page_layout(whole, picture, shown, {w, h});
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
