#include "apps/launcher/launcher.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/frontend_run.h"
#include "apps/launcher/headless_run.h"
#include "apps/launcher/keys_file.h"
#include "apps/launcher/options.h"
#include "apps/launcher/outputs.h"
#include "apps/launcher/usage.h"

namespace panel {
namespace {

constexpr const char* kProgram = PANEL_PROGRAM;

constexpr int kExitDone = 0;
constexpr int kExitOutputFailed = 1;
constexpr int kExitBadCommandLine = 2;
constexpr int kExitNoDisplay = 2;

int refuse(const std::string& message, bool show_usage) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  if (show_usage) {
    std::fputs(usage_text(kProgram).c_str(), stderr);
  } else {
    std::fprintf(stderr, "Try '%s --help'.\n", kProgram);
  }
  return kExitBadCommandLine;
}

int run(RunOptions options) {
  if (options.keys_file) {
    auto read = read_keys_file(*options.keys_file);
    if (const auto* error = std::get_if<std::string>(&read)) return refuse(*error, false);
    options.keys = std::move(std::get<KeyScript>(read));
  }

  // The whole 64 KiB segment is backed; it lives on the heap, not on the stack.
  const auto fb = std::make_unique<Framebuffer>();
  RunEnded ended{};
  if (options.frontend == Frontend::Headless) {
    ended = run_headless(std::move(options.keys), options.clock_start.value_or(0), *fb);
  } else {
    FrontendRun frontend = options.frontend == Frontend::Window ? run_in_window(options, *fb)
                                                                : run_in_terminal(options, *fb);
    if (!frontend.ended) {
      std::fprintf(stderr, "%s: %s\n", kProgram, frontend.failure.c_str());
      return kExitNoDisplay;
    }
    ended = *frontend.ended;
  }

  const std::vector<std::string> failures = write_outputs(framebuffer_view(*fb), options.outputs);
  for (const std::string& failure : failures) {
    std::fprintf(stderr, "%s: %s\n", kProgram, failure.c_str());
  }
  // The program's own code, or how the user ended it (0 for a closed window, 130 for Ctrl+C).
  return failures.empty() ? ended.exit_code : kExitOutputFailed;
}

}  // namespace

int launch(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto parsed = parse_options(args, graphical_session_present());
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
    case Request::Run:
      break;
  }
  return run(std::move(options.run));
}

}  // namespace panel
