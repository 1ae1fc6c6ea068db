#include "apps/launcher/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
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
constexpr std::array<Named<Graphics>, 5> kGraphics{{
  {"auto",    Graphics::Auto},
  {"braille", Graphics::Braille},
  {"symbols", Graphics::Symbols},
  {"kitty",   Graphics::Kitty},
  {"sixel",   Graphics::Sixel},
}};
constexpr std::array<Named<Present>, 3> kPresents{{
  {"auto",    Present::Auto},
  {"gpu",     Present::Gpu},
  {"surface", Present::Surface},
}};
constexpr std::array<Named<Look>, 2> kLooks{{
  {"flat", Look::Flat},
  {"crt",  Look::Crt},
}};
constexpr std::array<Named<View>, 2> kViews{{
  {"whole", View::Whole},
  {"panel", View::Panel},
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
  bool demo = false;
  // Options that only a window or a screen of any kind makes sense of.
  std::optional<std::string_view> window_option;
  std::optional<std::string_view> display_option;
  bool movie_scale = false;
  std::optional<std::string_view> terminal_option;  // only the terminal makes sense of it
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
  given.options.run.frontend_given = true;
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

Refusal ask_graphics_info(Given& given, std::string_view) {
  given.options.request = Request::GraphicsInfo;
  return std::nullopt;
}

Refusal set_graphics(Given& given, std::string_view value) {
  const auto* found = find_named(kGraphics, value);
  if (found == nullptr) {
    return "--graphics: '" + std::string(value) + "' is not one of " + names_of(kGraphics);
  }
  given.options.run.terminal.graphics = found->value;
  given.terminal_option = "--graphics";
  return std::nullopt;
}

Refusal set_symbols(Given& given, std::string_view value) {
  if (value.empty()) return std::string("--symbols needs chafa's selectors, such as block+braille");
  given.options.run.terminal.symbols = std::string(value);
  given.terminal_option = "--symbols";
  return std::nullopt;
}

Refusal set_present(Given& given, std::string_view value) {
  const auto* found = find_named(kPresents, value);
  if (found == nullptr) {
    return "--present: '" + std::string(value) + "' is not one of " + names_of(kPresents);
  }
  given.options.run.display.present = found->value;
  given.window_option = "--present";
  return std::nullopt;
}

Refusal set_look(Given& given, std::string_view value) {
  const auto* found = find_named(kLooks, value);
  if (found == nullptr) {
    return "--look: '" + std::string(value) + "' is not one of " + names_of(kLooks);
  }
  given.options.run.display.look = found->value;
  given.window_option = "--look";
  return std::nullopt;
}

Refusal set_view(Given& given, std::string_view value) {
  const auto* found = find_named(kViews, value);
  if (found == nullptr) {
    return "--view: '" + std::string(value) + "' is not one of " + names_of(kViews);
  }
  given.options.run.display.view = found->value;
  given.display_option = "--view";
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

// A name that promises another format is a mistake the user would find only on opening the
// file; a name without an extension (-, a device, a FIFO) promises nothing.
Refusal set_screenshot(Given& given, std::string_view value) {
  std::string extension = std::filesystem::path(value).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!extension.empty() && extension != ".png") {
    return "--screenshot: '" + std::string(value) +
           "' names another format; the screenshot is a PNG, so its name ends in .png";
  }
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

Refusal set_demo(Given& given, std::string_view) {
  given.options.run.demo = true;
  given.demo = true;
  return std::nullopt;
}

Refusal set_loop(Given& given, std::string_view) {
  given.options.run.loop = true;
  return std::nullopt;
}

Refusal set_kiosk(Given& given, std::string_view) {
  RunOptions& run = given.options.run;
  run.display.kiosk = true;
  run.display.fullscreen = true;
  if (!run.display.view) run.display.view = View::Panel;  // unless --view says otherwise
  run.loop = true;  // a visitor who plays to the end leaves the screen as it was found
  given.window_option = "--kiosk";
  return std::nullopt;
}

Refusal set_record(Given& given, std::string_view value) {
  return set_file(given.options.run.recording.path, "--record", value);
}

Refusal set_record_force(Given& given, std::string_view) {
  given.options.run.recording.overwrite = true;
  return std::nullopt;
}

Refusal set_movie(Given& given, std::string_view value) {
  return set_file(given.options.run.outputs.movie, "--movie", value);
}

Refusal set_movie_scale(Given& given, std::string_view value) {
  const Decimal scale = parse_decimal(value, kLargestMovieScale);
  if (scale.status != Decimal::Ok || scale.value == 0) {
    return "--movie-scale: '" + std::string(value) + "' is not a whole number from 1 to " +
           std::to_string(kLargestMovieScale);
  }
  given.options.run.outputs.movie_scale = static_cast<int>(scale.value);
  given.movie_scale = true;
  return std::nullopt;
}

struct OptionRule {
  std::string_view name;
  bool takes_value;
  Apply apply;
};

// clang-format off
constexpr std::array<OptionRule, 26> kOptionRules{{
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
  {"--demo",        false, set_demo},
  {"--loop",        false, set_loop},
  {"--kiosk",       false, set_kiosk},
  {"--record",      true,  set_record},
  {"--record-force", false, set_record_force},
  {"--movie",       true,  set_movie},
  {"--movie-scale", true,  set_movie_scale},
  {"--graphics",    true,  set_graphics},
  {"--symbols",     true,  set_symbols},
  {"--view",        true,  set_view},
  {"--graphics-info", false, ask_graphics_info},
  {"--present",     true,  set_present},
  {"--look",        true,  set_look},
}};
// clang-format on

// Edits that turn a into b: inserting, deleting or changing a character, or swapping two
// neighbours, the slips of typing.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string_view without_dashes(std::string_view name) {
  return name.substr(std::min(name.find_first_not_of('-'), name.size()));
}

// The option a mistyped one most likely meant: the nearest in the table, if it is near
// enough for the guess to help, a slip in every third letter at most; none for a name too
// short to tell or far too long for any.
std::optional<std::string_view> nearest_option(std::string_view typed) {
  const std::string_view letters = without_dashes(typed);
  constexpr std::size_t kLongestSlip = 40;  // longer is no slip, and not worth the work
  if (letters.size() < 3 || letters.size() > kLongestSlip) return std::nullopt;
  std::optional<std::string_view> best;
  std::size_t best_distance = 0;
  for (const OptionRule& rule : kOptionRules) {
    const std::size_t distance = edit_distance(letters, without_dashes(rule.name));
    if (!best || distance < best_distance) {
      best = rule.name;
      best_distance = distance;
    }
  }
  if (best_distance > std::max<std::size_t>(1, letters.size() / 3)) return std::nullopt;
  return best;
}

const OptionRule* find_rule(std::string_view name) {
  const auto* found = std::find_if(kOptionRules.begin(), kOptionRules.end(),
                                   [name](const OptionRule& rule) { return rule.name == name; });
  return found == kOptionRules.end() ? nullptr : found;
}

// The rules between options, once all of them are known.
Refusal check_together(const Given& given) {
  const RunOptions& run = given.options.run;
  if (given.keys && run.keys_file) return "--keys and --keys-file cannot be used together";
  if (given.demo && (given.keys || run.keys_file)) {
    return std::string("--demo plays a script of its own; it cannot be used with ") +
           (given.keys ? "--keys" : "--keys-file");
  }
  if (run.frontend == Frontend::Headless) {
    if (!given.keys && !run.keys_file && !given.demo) {
      return "the headless run needs --keys, --keys-file or --demo (--keys '' is a run without "
             "keys)";
    }
    if (run.loop) return "--loop needs a screen: a headless run ends when its script does";
    // A movie shows the phosphor's colour too.
    if (given.display_option && !run.outputs.movie) {
      return std::string(*given.display_option) + " needs a display or --movie";
    }
  }
  if (run.loop && (run.recording.path || run.outputs.movie)) {
    return std::string("--record and --movie keep a single run; they cannot be used with ") +
           (run.display.kiosk ? "--kiosk" : "--loop");
  }
  if (run.clock_start && run.keys.clock_start) {
    return "--clock-start and CLOCK= in the key script cannot be used together";
  }
  if (run.recording.overwrite && !run.recording.path) return "--record-force goes with --record";
  if (given.movie_scale && !run.outputs.movie) return "--movie-scale goes with --movie";
  if (run.frontend != Frontend::Terminal && given.terminal_option) {
    return std::string(*given.terminal_option) + " is for the terminal frontend";
  }
  if (run.terminal.symbols && run.terminal.graphics != Graphics::Auto &&
      run.terminal.graphics != Graphics::Symbols) {
    return "--symbols is for --graphics symbols or auto";
  }
  if (run.frontend != Frontend::Window && given.window_option) {
    return std::string(*given.window_option) + " is for the window frontend";
  }
  return std::nullopt;
}

}  // namespace

std::variant<LaunchOptions, OptionError> parse_options(std::span<const std::string_view> args,
                                                       bool window_by_default) {
  Given given;
  std::vector<std::string_view> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const OptionRule* rule = find_rule(name);
    if (rule == nullptr) {
      const bool option = arg.starts_with('-') && arg.size() > 1;
      if (!option) return OptionError{"unexpected argument '" + std::string(arg) + "'"};
      std::string message = "unknown option '" + std::string(name) + "'";
      if (const auto guess = nearest_option(name)) {
        message += "; did you mean '" + std::string(*guess) + "'?";
      }
      return OptionError{std::move(message)};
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
    given.options.run.frontend = window_by_default ? Frontend::Window : Frontend::Terminal;
  }
  if (Refusal refusal = check_together(given)) return OptionError{std::move(*refusal)};
  return given.options;
}

}  // namespace panel
