#include "apps/launcher/launcher.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/launcher/demo_pace.h"
#include "apps/launcher/demo_script.h"
#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/frontend_choice.h"
#include "apps/launcher/frontend_run.h"
#include "apps/launcher/headless_run.h"
#include "apps/launcher/keys_file.h"
#include "apps/launcher/live_reading.h"
#include "apps/launcher/options.h"
#include "apps/launcher/settings_file.h"
#include "apps/launcher/usage.h"
#include "display/display_variant.h"
#include "platform/environment.h"
#include "platform/exit_status.h"
#include "platform/osc/show_control.h"
#include "platform/realtime/realtime_run.h"
#include "platform/terminal/terminal_opening.h"
#include "platform/writing/run_outputs.h"

namespace panel {
namespace {

constexpr const char* kProgram = PANEL_PROGRAM;

int refuse(const std::string& message, bool show_usage) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  if (show_usage) {
    std::fputs(usage_text(kProgram).c_str(), stderr);
  } else {
    std::fprintf(stderr, "Try '%s --help'.\n", kProgram);
  }
  return kExitNothingRan;
}

void report(const std::vector<std::string>& failures) {
  for (const std::string& failure : failures) {
    std::fprintf(stderr, "%s: %s\n", kProgram, failure.c_str());
  }
}

std::string_view frontend_name(Frontend frontend) {
  switch (frontend) {
    case Frontend::Window:
      return "the window";
    case Frontend::Terminal:
      return "the terminal";
    case Frontend::Headless:
      break;
  }
  return "a headless run";
}

// The keys the run plays and the clock it starts at: the keys file read, or the demo's script.
std::optional<std::string> resolve_keys(RunOptions& options) {
  if (options.keys_file) {
    auto read = read_keys_file(*options.keys_file);
    if (const auto* error = std::get_if<std::string>(&read)) return *error;
    options.keys = std::move(std::get<KeyScript>(read));
    if (options.keys.clock_start && options.clock_start) {
      return "--clock-start and CLOCK= in " + *options.keys_file + " cannot be used together";
    }
  }
  // Headless runs start at 0; real clocks, like the BIOS, at the ticks since midnight.
  if (!options.clock_start) options.clock_start = options.keys.clock_start;
  if (!options.clock_start) {
    options.clock_start = options.frontend == Frontend::Headless ? 0 : real_clock_start();
  }
  if (options.demo) {
    auto demo = parse_key_script(demo_script(kTicksPerCooledRow));
    if (const auto* error = std::get_if<KeyScriptError>(&demo)) {
      return "the demo's script: " + describe(*error);
    }
    options.keys = std::move(std::get<KeyScript>(demo));
  }
  return std::nullopt;
}

// The run on its frontend; nothing when it never started, which is said here.
std::optional<RunEnded> run_on_frontend(RunOptions& options, Framebuffer& fb, RunOutputs& outputs,
                                        ShowControl* show_control, ReadingSource& reading) {
  RunObservers observers = outputs.observers();
  if (show_control != nullptr) {
    observers.add(show_control);
    options.cues = show_control;
  }
  if (options.frontend == Frontend::Headless) {
    outputs.start();
    return run_headless(std::move(options.keys), *options.clock_start, fb, observers);
  }
  const AtRunStart start = [&outputs] { outputs.start(); };
  const AtRunEnd write_at_end = [&outputs] { outputs.write_at_end(); };
  // What goes to the terminal itself waits until it is handed back.
  const AtRunEnd write_on_terminal = [&outputs] { outputs.write_at_end(true); };
  const AtRunEnd display_lost = [&outputs] {
    outputs.write_at_end();
    report(outputs.failures());
  };
  FrontendRun frontend =
      options.frontend == Frontend::Window
          ? run_in_window(options, fb, start, write_at_end, display_lost, observers)
          : run_in_terminal(options, fb, reading, start, write_on_terminal, observers);
  if (!frontend.ended && options.fallback == Frontend::Terminal) {
    std::fprintf(stderr, "%s: no window (%s); running in the terminal instead\n", kProgram,
                 frontend.cause.c_str());
    frontend = run_in_terminal(options, fb, reading, start, write_on_terminal, observers);
  }
  if (!frontend.ended) {
    std::fprintf(stderr, "%s: %s\n", kProgram, frontend.failure.c_str());
  }
  return frontend.ended;
}

// What the run is refused for before anything is opened, beyond the command line's own rules:
// a switch of the window's environment with a value it does not take, or symbols that
// libchafa cannot read, whichever frontend runs (the settings file's are its mistake wherever
// they wait). Without libchafa there is nothing to read them with: a run that needs it says so.
std::optional<std::string> run_refused(const RunOptions& options) {
  if (options.frontend == Frontend::Window) {
    for (const EnvironmentVariable& variable : kEnvironment) {
      if (auto problem = switch_problem(variable, std::getenv(variable.name))) return problem;
    }
  }
  if (options.terminal.symbols) {
    if (auto problem = symbols_mistake(*options.terminal.symbols)) {
      return options.terminal.symbols_given + ": " + *problem;
    }
  }
  return std::nullopt;
}

int run(RunOptions options) {
  if (auto refused = run_refused(options)) return refuse(*refused, false);
  if (auto refused = outputs_refused(options.outputs, options.recording,
                                     options.frontend == Frontend::Terminal)) {
    return refuse(*refused, false);
  }
  if (auto refused = resolve_keys(options)) return refuse(*refused, false);

  // The whole 64 KiB segment is backed; it lives on the heap, not on the stack.
  const auto fb = std::make_unique<Framebuffer>();
  // One reading for all who ask what the screen says, so that a picture is read once.
  LiveReading reading(*fb);
  auto opened = open_run_outputs(
      options.outputs, options.recording,
      {.memory = framebuffer_view(*fb),
       .phosphor = options.display.phosphor,
       .aspect = options.display.aspect,
       .clock_start = *options.clock_start,
       .recorded_by = std::string(kProgram) + " " + PANEL_VERSION + ", recorded in " +
                      std::string(frontend_name(options.frontend)),
       .reading = [&reading] { return reading.shared(); }});
  if (const auto* error = std::get_if<std::string>(&opened)) return refuse(*error, false);
  RunOutputs& outputs = std::get<RunOutputs>(opened);

  std::unique_ptr<ShowControl> show_control;
  if (options.osc.wanted()) {
    auto opened_control = open_show_control(options.osc, reading.shared());
    if (auto* error = std::get_if<std::string>(&opened_control)) {
      outputs.discard();
      return refuse(*error, false);
    }
    show_control = std::move(std::get<std::unique_ptr<ShowControl>>(opened_control));
  }

  std::optional<RunEnded> ended;
  bool ran_out = false;
  try {
    ended = run_on_frontend(options, *fb, outputs, show_control.get(), reading);
    if (!ended) {
      outputs.discard();
      return kExitNothingRan;
    }
  } catch (const std::bad_alloc&) {
    // Before the run, nothing ran; once it had started, what it made so far is still
    // written, and the rest said.
    if (!outputs.started()) {
      outputs.discard();
      throw;
    }
    ran_out = true;
  }
  // The terminal is handed back by now: the description meant for it, and the messages, stay
  // on its screen.
  outputs.write_at_end();
  report(outputs.notices());
  report(outputs.failures());
  if (ran_out) std::fprintf(stderr, "%s: out of memory; the run was cut short\n", kProgram);
  // The program's own code, or how the user ended it (0 for a closed window, 130 for Ctrl+C);
  // a signal that came meanwhile acts as the outputs are dropped.
  return outputs.failures().empty() && ended ? ended->exit_code : kExitOutputFailed;
}

int launch_or_throw(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto parsed = parse_options(args, choose_frontend(host_environment()), read_settings_file);
  if (const auto* error = std::get_if<OptionError>(&parsed)) {
    return refuse(error->message, error->show_usage);
  }
  LaunchOptions& options = std::get<LaunchOptions>(parsed);
  switch (options.request) {
    case Request::Help:
      std::fputs(usage_text(kProgram).c_str(), stdout);
      return kExitDone;
    case Request::Version:
      std::printf("%s %s\n", kProgram, PANEL_VERSION);
      return kExitDone;
    case Request::GraphicsInfo:
      std::fputs(terminal_graphics_info().c_str(), stdout);
      return kExitDone;
    case Request::Run:
      break;
  }
  report(options.notices);
  return run(std::move(options.run));
}

}  // namespace

int launch(int argc, char** argv) {
  // A file-size limit makes a write fail with EFBIG, which is reported, instead of killing the
  // program half-way through an output.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return launch_or_throw(argc, argv);
  } catch (const std::bad_alloc&) {
    // Nothing that needs memory: there may be none.
    std::fputs(kProgram, stderr);
    std::fputs(": out of memory\n", stderr);
    return kExitNothingRan;
  }
}

}  // namespace panel
