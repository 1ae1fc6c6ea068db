#include "apps/launcher/options.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/headless/key_script.h"

namespace panel {
namespace {

struct FrontendName {
  std::string_view name;
  Frontend frontend;
};

// clang-format off
constexpr std::array<FrontendName, 1> kFrontends{{
  {"headless", Frontend::Headless},  // keys from a script, a virtual clock, no display
}};
// clang-format on

std::string frontend_names() {
  std::string names;
  for (const FrontendName& f : kFrontends) {
    names += (names.empty() ? "" : ", ") + std::string(f.name);
  }
  return names;
}

// What the command line has said so far.
struct Given {
  LaunchOptions options;
  bool frontend = false;
  bool keys = false;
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
  const auto* found = std::find_if(kFrontends.begin(), kFrontends.end(),
                                   [value](const FrontendName& f) { return f.name == value; });
  if (found == kFrontends.end()) {
    return "unknown frontend '" + std::string(value) +
           "'; the frontends built are: " + frontend_names();
  }
  given.options.run.frontend = found->frontend;
  given.frontend = true;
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

// Decimal digits only: no sign, no hex, nothing after the number.
Refusal set_clock_start(Given& given, std::string_view value) {
  std::uint32_t ticks = 0;
  bool valid = !value.empty();
  for (const char c : value) {
    valid = valid && c >= '0' && c <= '9';
    if (valid) ticks = ticks * 10 + static_cast<std::uint32_t>(c - '0');
    valid = valid && ticks <= 0xFFFF;
  }
  if (!valid) {
    return "--clock-start: '" + std::string(value) + "' is not a tick count from 0 to 65535";
  }
  given.options.run.clock_start = static_cast<std::uint16_t>(ticks);
  return std::nullopt;
}

struct OptionRule {
  std::string_view name;
  bool takes_value;
  Apply apply;
};

// clang-format off
constexpr std::array<OptionRule, 9> kOptionRules{{
  {"--help",        false, ask_help},
  {"-h",            false, ask_help},
  {"--version",     false, ask_version},
  {"--frontend",    true,  set_frontend},
  {"--keys",        true,  set_keys},
  {"--keys-file",   true,  set_keys_file},
  {"--clock-start", true,  set_clock_start},
  {"--dump-memory", true,  set_dump_memory},
  {"--screenshot",  true,  set_screenshot},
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
  if (!given.keys && !run.keys_file) {
    return "the headless run needs --keys or --keys-file (--keys '' is a run without keys)";
  }
  if (run.outputs.dump_memory && run.outputs.dump_memory == run.outputs.screenshot) {
    return "--dump-memory and --screenshot name the same file " + *run.outputs.dump_memory;
  }
  return std::nullopt;
}

}  // namespace

std::variant<LaunchOptions, OptionError> parse_options(std::span<const std::string_view> args) {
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
    return OptionError{"no display frontend is built yet; the headless run is --frontend headless",
                       true};
  }
  if (Refusal refusal = check_together(given)) return OptionError{std::move(*refusal)};
  return given.options;
}

}  // namespace panel
