// The options of both programs, one row each: the parser reads the command line (and the
// settings file) by the rows, and --help, and so the man pages, are printed from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apps/launcher/options.h"

namespace panel {

struct OptionRow;

// What the command line has said so far.
struct Given {
  LaunchOptions options;
  std::vector<const OptionRow*> rows;  // the options given, in their order
  std::string line;  // the settings file's "PATH:LINE" being read; empty on the command line

  bool has(std::string_view name) const;
};

using Refusal = std::optional<std::string>;
// Reads the value of the option called name (empty for a flag) into the options, or says
// what is wrong with it: one of the kinds of value (a flag, a named value, a whole number, a
// file name), given the field it sets, or a reader of the option's own.
using ReadValue = Refusal (*)(Given& given, std::string_view name, std::string_view value);

// The frontends an option makes sense on, as bits.
enum FrontendSet : std::uint8_t {
  kOnWindow = 1U << 0U,
  kOnTerminal = 1U << 1U,
  kOnHeadless = 1U << 2U,
  kOnScreens = kOnWindow | kOnTerminal,
  kOnEvery = kOnWindow | kOnTerminal | kOnHeadless,
};

// Where the synopsis of --help shows an option.
enum class Section : std::uint8_t {
  Display,  // in the line of each frontend it is for
  Script,   // where the keys come from: one of them
  Run,      // in RUN, on every frontend
  Query,    // a line of its own: answers and exits
  About,    // --help and --version
};

struct OptionRow {
  std::string_view name = {};   // the long name, "--color"
  std::string_view alias = {};  // a short name, or empty
  std::string_view value = {};  // the value's name in --help; empty for a flag
  ReadValue read = nullptr;
  std::uint8_t frontends = kOnEvery;
  // The refusal on any other frontend, after the name; empty: "is for the F frontend".
  std::string_view elsewhere = {};
  std::string_view unless = {};  // an option that makes it welcome on every frontend
  std::array<std::string_view, 2> excludes = {};
  // The refusal when an excluded option is given too: "{this}" and "{other}" are the two
  // names; empty: "{this} and {other} cannot be used together".
  std::string_view exclusion = {};
  std::string_view needs = {};  // an option it goes with
  bool remembered = false;      // may stand in the settings file
  bool repeatable = false;      // each time given adds to the values
  Section section = Section::Run;
  // For --help, wrapped there. {largest scale} and the like stand for the limits of
  // exit_status.h (see with_limits).
  std::string_view help = {};
};

// Every option, in the order --help lists them.
std::span<const OptionRow> option_table();

// The names, without their dashes, of the rows the settings file keeps: "color, scale, ...".
std::string remembered_names(std::span<const OptionRow> rows = option_table());

// The row called name, by its long name or its alias.
const OptionRow* find_row(std::span<const OptionRow> rows, std::string_view name);

// The option a mistyped one most likely meant: the nearest in the table (of those the
// settings file may hold, when remembered_only), if it is near enough for the guess to help, a
// slip in every third letter at most; none for a name too short to tell or far too long for
// any. Dashes are not counted.
std::optional<std::string_view> nearest_option(std::string_view typed, bool remembered_only);

// A name or value as the user gave it, quoted in a message: cut after kQuotedLength characters,
// with "..." for the rest, so that a paste gone wrong does not fill the screen.
inline constexpr std::size_t kQuotedLength = 32;
std::string quoted_given(std::string_view given);

// The help text with the limits of exit_status.h it names filled in: {largest scale},
// {largest movie scale}, {keys file MiB}, {most script keys}, {longest pause},
// {headless tick cost}.
std::string with_limits(std::string_view help);

}  // namespace panel
