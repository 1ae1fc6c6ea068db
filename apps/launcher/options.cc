#include "apps/launcher/options.h"

#include <algorithm>
#include <vector>

#include "apps/launcher/option_table.h"

namespace panel {
namespace {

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
  for (const OptionRow& row : option_table()) {
    for (const std::string_view name : {row.name, row.alias}) {
      if (name.empty()) continue;
      const std::size_t distance = edit_distance(letters, without_dashes(name));
      if (!best || distance < best_distance) {
        best = name;
        best_distance = distance;
      }
    }
  }
  if (best_distance > std::max<std::size_t>(1, letters.size() / 3)) return std::nullopt;
  return best;
}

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
Refusal check_values(const RunOptions& run) {
  if (run.clock_start && run.keys.clock_start) {
    return "--clock-start and CLOCK= in the key script cannot be used together";
  }
  if (run.terminal.symbols && run.terminal.graphics != Graphics::Auto &&
      run.terminal.graphics != Graphics::Symbols) {
    return "--symbols is for --graphics symbols or auto";
  }
  return std::nullopt;
}

}  // namespace

std::variant<LaunchOptions, OptionError> parse_options(std::span<const std::string_view> args,
                                                       const FrontendChoice& found) {
  Given given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const OptionRow* row = find_row(option_table(), name);
    if (row == nullptr) {
      const bool option = arg.starts_with('-') && arg.size() > 1;
      if (!option) return OptionError{"unexpected argument '" + std::string(arg) + "'"};
      std::string message = "unknown option '" + std::string(name) + "'";
      if (const auto guess = nearest_option(name)) {
        message += "; did you mean '" + std::string(*guess) + "'?";
      }
      return OptionError{std::move(message)};
    }
    if (given.has(row->name)) return OptionError{std::string(row->name) + " is given twice"};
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
    if (given.options.request != Request::Run) return given.options;
  }

  RunOptions& run = given.options.run;
  if (!run.frontend_given) {
    run.frontend = found.frontend;
    run.fallback = found.fallback;
  }
  if (Refusal refusal = check_rows(given)) return OptionError{std::move(*refusal)};
  if (Refusal refusal = check_values(run)) return OptionError{std::move(*refusal)};
  return given.options;
}

}  // namespace panel
