#include "apps/launcher/options.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/exit_status.h"
#include "platform/key_script/decimal.h"
#include "platform/key_script/key_script.h"

namespace panel {
namespace {

template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};

// clang-format off
constexpr std::array<Named<Frontend>, 3> kFrontends{{
  {"window",   Frontend::Window},
  {"terminal", Frontend::Terminal},
  {"headless", Frontend::Headless},
}};
constexpr std::array<Named<Phosphor>, 3> kPhosphors{{
  {"white", Phosphor::White},
  {"green", Phosphor::Green},
  {"amber", Phosphor::Amber},
}};
constexpr std::array<Named<Aspect>, 2> kAspects{{
  {"4:3",    Aspect::Monitor},
  {"square", Aspect::Square},
}};
// clang-format on

template <typename Value, std::size_t N>
std::string names_of(const std::array<Named<Value>, N>& table) {
  std::string names;
  for (const Named<Value>& entry : table) {
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  }
  return names;
}

template <typename Value, std::size_t N>
const Named<Value>* find_named(const std::array<Named<Value>, N>& table, std::string_view name) {
  const auto* found = std::find_if(
      table.begin(), table.end(), [name](const Named<Value>& entry) { return entry.name == name; });
  return found == table.end() ? nullptr : found;
}

// What the command line has said so far.
struct Given {
  LaunchOptions options;
  bool frontend = false;
  bool keys = false;
  // Options that only a window or a screen of any kind makes sense of.
  std::optional<std::string_view> window_option;
};

using Refusal = std::optional<std::string>;
using Apply = Refusal (*)(Given&, std::string_view value);

Refusal ask_help(Given& given, std::string_view) {
  given.options.request = Request::Help;
  return std::nullopt;
}

Refusal ask_version(Given& given, std::string_view) {
  given.options.request = Request::Version;
  return std::nullopt;
}

Refusal set_frontend(Given& given, std::string_view value) {
  const auto* found = find_named(kFrontends, value);
  if (found == nullptr) {
    return "unknown frontend '" + std::string(value) +
           "'; the frontends are: " + names_of(kFrontends);
  }
  given.options.run.frontend = found->value;
  given.frontend = true;
  return std::nullopt;
}

Refusal set_color(Given& given, std::string_view value) {
  const auto* found = find_named(kPhosphors, value);
  if (found == nullptr) {
    return "--color: '" + std::string(value) + "' is not one of " + names_of(kPhosphors);
  }
  given.options.run.display.phosphor = found->value;
  return std::nullopt;
}

Refusal set_aspect(Given& given, std::string_view value) {
  const auto* found = find_named(kAspects, value);
  if (found == nullptr) {
    return "--aspect: '" + std::string(value) + "' is not one of " + names_of(kAspects);
  }
  given.options.run.display.aspect = found->value;
  given.window_option = "--aspect";
  return std::nullopt;
}

Refusal set_fullscreen(Given& given, std::string_view) {
  given.options.run.display.fullscreen = true;
  given.window_option = "--fullscreen";
  return std::nullopt;
}

Refusal set_scale(Given& given, std::string_view value) {
  const Decimal scale = parse_decimal(value, kLargestScale);
  if (scale.status != Decimal::Ok || scale.value == 0) {
    return "--scale: '" + std::string(value) + "' is not a whole number from 1 to " +
           std::to_string(kLargestScale);
  }
  given.options.run.display.scale = static_cast<int>(scale.value);
  given.window_option = "--scale";
  return std::nullopt;
}

Refusal set_keys(Given& given, std::string_view value) {
  auto parsed = parse_key_script(value);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed))
    return "--keys: " + describe(*error);
  given.options.run.keys = std::move(std::get<KeyScript>(parsed));
  given.keys = true;
  return std::nullopt;
}

Refusal set_file(std::optional<std::string>& file, std::string_view option,
                 std::string_view value) {
  if (value.empty()) return std::string(option) + " needs a file name";
  file = std::string(value);
  return std::nullopt;
}

Refusal set_keys_file(Given& given, std::string_view value) {
  return set_file(given.options.run.keys_file, "--keys-file", value);
}

Refusal set_dump_memory(Given& given, std::string_view value) {
  return set_file(given.options.run.outputs.dump_memory, "--dump-memory", value);
}

Refusal set_screenshot(Given& given, std::string_view value) {
  return set_file(given.options.run.outputs.screenshot, "--screenshot", value);
}

Refusal set_clock_start(Given& given, std::string_view value) {
  const Decimal ticks = parse_decimal(value, 0xFFFF);
  if (ticks.status != Decimal::Ok) {
    return "--clock-start: '" + std::string(value) + "' is not a tick count from 0 to 65535";
  }
  given.options.run.clock_start = static_cast<std::uint16_t>(ticks.value);
  return std::nullopt;
}

struct OptionRule {
  std::string_view name;
  bool takes_value;
  Apply apply;
};

// clang-format off
constexpr std::array<OptionRule, 13> kOptionRules{{
  {"--help",        false, ask_help},
  {"-h",            false, ask_help},
  {"--version",     false, ask_version},
  {"--frontend",    true,  set_frontend},
  {"--keys",        true,  set_keys},
  {"--keys-file",   true,  set_keys_file},
  {"--clock-start", true,  set_clock_start},
  {"--dump-memory", true,  set_dump_memory},
  {"--screenshot",  true,  set_screenshot},
  {"--color",       true,  set_color},
  {"--scale",       true,  set_scale},
  {"--aspect",      true,  set_aspect},
  {"--fullscreen",  false, set_fullscreen},
}};
// clang-format on

const OptionRule* find_rule(std::string_view name) {
  const auto* found = std::find_if(kOptionRules.begin(), kOptionRules.end(),
                                   [name](const OptionRule& rule) { return rule.name == name; });
  return found == kOptionRules.end() ? nullptr : found;
}

// The rules between options, once all of them are known.
Refusal check_together(const Given& given) {
  const RunOptions& run = given.options.run;
  if (given.keys && run.keys_file) return "--keys and --keys-file cannot be used together";
  if (run.frontend == Frontend::Headless) {
    if (!given.keys && !run.keys_file) {
      return "the headless run needs --keys or --keys-file (--keys '' is a run without keys)";
    }
  }
  if (run.frontend != Frontend::Window && given.window_option) {
    return std::string(*given.window_option) + " is for the window frontend";
  }
  return std::nullopt;
}

}  // namespace

std::variant<LaunchOptions, OptionError> parse_options(std::span<const std::string_view> args,
                                                       bool graphical_session) {
  Given given;
  std::vector<std::string_view> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const OptionRule* rule = find_rule(name);
    if (rule == nullptr) {
      const bool option = arg.starts_with('-') && arg.size() > 1;
      return OptionError{(option ? "unknown option '" : "unexpected argument '") +
                         std::string(arg) + "'"};
    }
    if (std::find(seen.begin(), seen.end(), rule->name) != seen.end()) {
      return OptionError{std::string(rule->name) + " is given twice"};
    }
    seen.push_back(rule->name);

    std::string_view value;
    if (equals != std::string_view::npos) {
      if (!rule->takes_value) return OptionError{std::string(name) + " takes no value"};
      value = arg.substr(equals + 1);
    } else if (rule->takes_value) {
      if (i + 1 == args.size()) return OptionError{std::string(name) + " needs a value"};
      value = args[++i];
    }
    if (Refusal refusal = rule->apply(given, value)) return OptionError{std::move(*refusal)};
    if (given.options.request != Request::Run) return given.options;
  }

  if (!given.frontend) {
    given.options.run.frontend = graphical_session ? Frontend::Window : Frontend::Terminal;
  }
  if (Refusal refusal = check_together(given)) return OptionError{std::move(*refusal)};
  return given.options;
}

bool graphical_session_present() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace panel
