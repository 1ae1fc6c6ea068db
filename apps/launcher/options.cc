#include "apps/launcher/options.h"

#include <algorithm>
#include <vector>

#include "apps/launcher/option_table.h"
#include "apps/launcher/settings_file.h"

namespace panel {
namespace {

std::string with_names(std::string_view text, std::string_view this_name,
                       std::string_view other_name) {
  std::string message(text);
  for (const auto& [mark, name] : {std::pair{std::string_view("{this}"), this_name},
                                   std::pair{std::string_view("{other}"), other_name}}) {
    if (const std::size_t at = message.find(mark); at != std::string::npos) {
      message.replace(at, mark.size(), name);
    }
  }
  return message;
}

std::string_view frontend_word(Frontend frontend) {
  return name_of(kFrontendNames, frontend);
}

std::uint8_t frontend_bit(Frontend frontend) {
  switch (frontend) {
    case Frontend::Window:
      return kOnWindow;
    case Frontend::Terminal:
      return kOnTerminal;
    case Frontend::Headless:
      break;
  }
  return kOnHeadless;
}

// What each given option's row says of the others and of the frontend.
Refusal check_rows(const Given& given) {
  for (const OptionRow* row : given.rows) {
    for (const std::string_view other : row->excludes) {
      if (other.empty() || !given.has(other)) continue;
      return with_names(
          row->exclusion.empty() ? "{this} and {other} cannot be used together" : row->exclusion,
          row->name, other);
    }
  }
  const RunOptions& run = given.options.run;
  if (run.frontend == Frontend::Headless && !given.has("--keys") && !run.keys_file && !run.demo) {
    return "the headless run needs --keys, --keys-file or --demo (--keys '' is a run without "
           "keys)";
  }
  for (const OptionRow* row : given.rows) {
    if ((row->frontends & frontend_bit(run.frontend)) != 0) continue;
    if (!row->unless.empty() && given.has(row->unless)) continue;
    if (!row->elsewhere.empty()) return std::string(row->name) + " " + std::string(row->elsewhere);
    // Said of the one frontend it is for.
    const Frontend only = (row->frontends & kOnWindow) != 0 ? Frontend::Window : Frontend::Terminal;
    return std::string(row->name) + " is for the " + std::string(frontend_word(only)) + " frontend";
  }
  for (const OptionRow* row : given.rows) {
    if (!row->needs.empty() && !given.has(row->needs)) {
      return std::string(row->name) + " goes with " + std::string(row->needs);
    }
  }
  return std::nullopt;
}

// The rules that hang on the values given.
Refusal check_values(const Given& given) {
  const RunOptions& run = given.options.run;
  if (run.clock_start && run.keys.clock_start) {
    return "--clock-start and CLOCK= in the key script cannot be used together";
  }
  if (given.has("--symbols") && run.terminal.graphics != Graphics::Auto &&
      run.terminal.graphics != Graphics::Symbols) {
    return "--symbols is for --graphics symbols or auto";
  }
  return std::nullopt;
}

// The command line read into given; a request (--help and the like) ends it there.
std::optional<OptionError> read_args(Given& given, std::span<const std::string_view> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const OptionRow* row = find_row(option_table(), name);
    if (row == nullptr) {
      const bool option = arg.starts_with('-') && arg.size() > 1;
      if (!option) return OptionError{"unexpected argument " + quoted_given(arg)};
      std::string message = "unknown option " + quoted_given(name);
      if (const auto guess = nearest_option(name, false)) {
        message += "; did you mean '" + std::string(*guess) + "'?";
      }
      return OptionError{std::move(message)};
    }
    if (!row->repeatable && given.has(row->name))
      return OptionError{std::string(row->name) + " is given twice"};
    given.rows.push_back(row);

    std::string_view value;
    const bool takes_value = !row->value.empty();
    if (equals != std::string_view::npos) {
      if (!takes_value) return OptionError{std::string(name) + " takes no value"};
      value = arg.substr(equals + 1);
    } else if (takes_value) {
      if (i + 1 == args.size()) return OptionError{std::string(name) + " needs a value"};
      value = args[++i];
    }
    if (Refusal refusal = row->read(given, row->name, value)) {
      return OptionError{std::move(*refusal)};
    }
    if (given.options.request != Request::Run) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::variant<LaunchOptions, OptionError> parse_options(std::span<const std::string_view> args,
                                                       const FrontendChoice& found,
                                                       const ReadSettings& settings) {
  Given given;
  if (auto error = read_args(given, args)) return *error;
  if (given.options.request != Request::Run) return given.options;

  // Scripts and their outputs stay the same on every machine: no settings headless.
  const bool headless =
      given.options.run.frontend_given && given.options.run.frontend == Frontend::Headless;
  if (settings && !headless && !given.has("--no-settings")) {
    if (const std::optional<SettingsFile> file = settings()) {
      if (!file->failure.empty()) {
        return OptionError{file->path + " " + file->failure + " (--no-settings leaves it)"};
      }
      if (!file->notice.empty()) given.options.notices.push_back(file->notice);
      // The file first, then the command line over it; the rules between options are the
      // command line's, so that a setting that fits no run of this frontend is left alone.
      Given kept;
      if (Refusal refusal = read_settings(kept, *file)) return OptionError{std::move(*refusal)};
      if (auto error = read_args(kept, args)) return *error;
      kept.options.notices = std::move(given.options.notices);
      given = std::move(kept);
    }
  }

  RunOptions& run = given.options.run;
  if (!run.frontend_given) {
    run.frontend = found.frontend;
    run.fallback = found.fallback;
  }
  if (Refusal refusal = check_rows(given)) return OptionError{std::move(*refusal)};
  if (Refusal refusal = check_values(given)) return OptionError{std::move(*refusal)};
  return given.options;
}

}  // namespace panel
