#include "apps/launcher/launcher.h"

#include <csignal>
#include <cstdio>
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
#include "apps/launcher/options.h"
#include "apps/launcher/outputs.h"
#include "apps/launcher/screen_events.h"
#include "apps/launcher/settings_file.h"
#include "apps/launcher/usage.h"
#include "display/display_variant.h"
#include "platform/exit_status.h"
#include "platform/key_script/key_recorder.h"
#include "platform/look/seen_picture.h"
#include "platform/movie/movie_loader.h"
#include "platform/movie/movie_recorder.h"
#include "platform/phosphor.h"
#include "platform/readout/reading_json.h"
#include "platform/realtime/realtime_services.h"
#include "platform/realtime/tick_clock.h"
#include "platform/terminal/terminal_opening.h"
#include "platform/writing/ending_signals_held.h"
#include "platform/writing/output_file.h"
#include "reading/screen_reader.h"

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

int run(RunOptions options) {
  if (auto overlap = outputs_overlap(options.outputs, options.recording.path)) {
    return refuse(*overlap, false);
  }
  if (options.outputs.events && options.frontend == Frontend::Terminal &&
      same_output(*options.outputs.events, "-")) {
    return refuse("--events " + *options.outputs.events +
                      " goes to standard output, where the terminal draws the panel; name a "
                      "file or a FIFO",
                  false);
  }
  if (options.keys_file) {
    auto read = read_keys_file(*options.keys_file);
    if (const auto* error = std::get_if<std::string>(&read)) return refuse(*error, false);
    options.keys = std::move(std::get<KeyScript>(read));
    if (options.keys.clock_start && options.clock_start) {
      return refuse(
          "--clock-start and CLOCK= in " + *options.keys_file + " cannot be used together", false);
    }
  }
  // Headless runs start at 0; real clocks, like the BIOS, at the ticks since midnight.
  if (!options.clock_start) options.clock_start = options.keys.clock_start;
  if (!options.clock_start) {
    options.clock_start = options.frontend == Frontend::Headless ? 0 : ticks_since_midnight();
  }

  std::unique_ptr<KeyRecorder> recorder;
  if (options.recording.path) {
    const std::string about = std::string(kProgram) + " " + PANEL_VERSION + ", recorded in " +
                              std::string(frontend_name(options.frontend));
    auto made = KeyRecorder::create(*options.recording.path, options.recording.overwrite, about,
                                    *options.clock_start);
    if (const auto* error = std::get_if<std::string>(&made)) return refuse(*error, false);
    recorder = std::move(std::get<std::unique_ptr<KeyRecorder>>(made));
  }
  if (options.demo) {
    auto demo = parse_key_script(demo_script(kTicksPerCooledRow));
    if (const auto* error = std::get_if<KeyScriptError>(&demo)) {
      return refuse("the demo's script: " + describe(*error), false);
    }
    options.keys = std::move(std::get<KeyScript>(demo));
  }

  // The whole 64 KiB segment is backed; it lives on the heap, not on the stack.
  const auto fb = std::make_unique<Framebuffer>();
  std::unique_ptr<MovieRecorder> movie;
  if (options.outputs.movie) {
    const MovieRequest request{*options.outputs.movie, options.outputs.movie_scale,
                               lit_color(options.display.phosphor),
                               options.outputs.movie_max_frames};
    auto made = MovieRecorder::create(framebuffer_view(*fb), request, open_movie_encoder);
    if (const auto* error = std::get_if<std::string>(&made)) {
      if (recorder) recorder->discard();
      return refuse(*error, false);
    }
    movie = std::move(std::get<std::unique_ptr<MovieRecorder>>(made));
  }
  std::optional<ScreenEvents> events;
  if (options.outputs.events) {
    auto opened = OutputStream::open(*options.outputs.events);
    if (const auto* error = std::get_if<std::string>(&opened)) return refuse(*error, false);
    // A reader that goes away is a failed write, reported at the end, not the end of the run.
    std::signal(SIGPIPE, SIG_IGN);
    events.emplace(*fb, std::move(std::get<OutputStream>(opened)));
  }
  std::optional<SeenPicture> seen;
  if (options.outputs.screenshot && options.outputs.screenshot_look == Look::Crt) {
    seen.emplace(framebuffer_view(*fb), options.display.phosphor, options.display.aspect,
                 options.outputs.screenshot_framing.view);
  }
  std::vector<RunObserver*> watching;
  if (recorder) watching.push_back(recorder.get());
  if (movie) watching.push_back(movie.get());
  if (events) watching.push_back(&*events);
  if (seen) watching.push_back(&*seen);
  const RunObservers observers(std::move(watching));
  // From the end of the run until the outputs are in place and reported.
  std::optional<EndingSignalsHeld> held;
  std::vector<std::string> failures;
  const AtRunEnd write_at_end = [&] {
    if (held) return;  // once, should the display go away as the window closes
    held.emplace();
    // Read only for a description: a whole reading costs more than the run it describes.
    std::optional<std::string> description;
    if (options.outputs.describe) description = reading_json(read_screen(*fb), screen_words());
    failures = write_outputs(framebuffer_view(*fb), options.outputs, options.display.phosphor,
                             description ? &*description : nullptr, seen ? &*seen : nullptr);
    if (movie) {
      if (auto failed = write_movie(*movie)) failures.push_back(*failed);
    }
    if (recorder && !recorder->failure().empty()) failures.push_back(recorder->failure());
    if (events && !events->failure().empty()) failures.push_back(events->failure());
  };
  // The run on its frontend; nothing when it never started, which is said here.
  const auto run_on_frontend = [&]() -> std::optional<RunEnded> {
    if (options.frontend == Frontend::Headless) {
      return run_headless(std::move(options.keys), *options.clock_start, *fb, observers);
    }
    const AtRunEnd display_lost = [&] {
      write_at_end();
      report(failures);
    };
    FrontendRun frontend = options.frontend == Frontend::Window
                               ? run_in_window(options, *fb, write_at_end, display_lost, observers)
                               : run_in_terminal(options, *fb, write_at_end, observers);
    if (!frontend.ended && options.fallback == Frontend::Terminal) {
      std::fprintf(stderr, "%s: no window (%s); running in the terminal instead\n", kProgram,
                   frontend.cause.c_str());
      frontend = run_in_terminal(options, *fb, write_at_end, observers);
    }
    if (!frontend.ended) {
      std::fprintf(stderr, "%s: %s\n", kProgram, frontend.failure.c_str());
    }
    return frontend.ended;
  };
  std::optional<RunEnded> ended;
  bool ran_out = false;
  try {
    ended = run_on_frontend();
    if (!ended) {
      if (recorder) recorder->discard();
      return kExitNothingRan;
    }
  } catch (const std::bad_alloc&) {
    // The run had started: what it made so far is still written, and the rest said.
    ran_out = true;
  }
  write_at_end();
  if (ran_out) failures.emplace_back("out of memory; the run was cut short");
  // The terminal is handed back by now, so that the messages stay on the screen.
  if (movie && !movie->notice().empty()) report({movie->notice()});
  report(failures);
  held.reset();  // a signal that came meanwhile acts now
  // The program's own code, or how the user ended it (0 for a closed window, 130 for Ctrl+C).
  return failures.empty() && ended ? ended->exit_code : kExitOutputFailed;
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
