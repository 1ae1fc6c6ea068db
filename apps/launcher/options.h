// The command line of both programs, read into what the run needs without touching the world:
// no file is opened here, so every mistake in it is found before the run starts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/headless/headless_services.h"

namespace panel {

// How the display and the keyboard are stood in for. Only the headless run is built so far.
enum class Frontend : std::uint8_t { Headless };

// What is written when the run has ended.
struct Outputs {
  std::optional<std::string> dump_memory;
  std::optional<std::string> screenshot;
};

struct RunOptions {
  Frontend frontend = Frontend::Headless;
  KeyScript keys;                        // from --keys
  std::optional<std::string> keys_file;  // --keys-file, read just before the run
  std::uint16_t clock_start = 0;
  Outputs outputs;
};

enum class Request : std::uint8_t { Run, Help, Version };

struct LaunchOptions {
  Request request = Request::Run;
  RunOptions run;
};

struct OptionError {
  std::string message;
  bool show_usage = false;  // the whole usage follows the message rather than a hint
};

// args: the command line without the program name. --help and --version win when they come
// before any mistake; an option's value is the next argument or follows '='.
std::variant<LaunchOptions, OptionError> parse_options(std::span<const std::string_view> args);

}  // namespace panel
