#include "apps/launcher/option_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <type_traits>
#include <vector>

#include "platform/display_choices.h"
#include "platform/exit_status.h"
#include "platform/key_script/decimal.h"
#include "platform/key_script/key_script.h"

namespace panel {
namespace {

// The kinds of value a row reads, each given the field it sets as a path of members from the
// run's options: &RunOptions::display, &DisplayOptions::phosphor.

// The field at the end of the path.
template <auto first, auto... rest>
constexpr auto& field(auto& options) {
  if constexpr (sizeof...(rest) == 0) {
    return options.*first;
  } else {
    return field<rest...>(options.*first);
  }
}

// Its being given sets it.
template <auto... path>
Refusal flag(Given& given, std::string_view, std::string_view) {
  field<path...>(given.options.run) = true;
  return std::nullopt;
}

// One of the names of a table of display_choices.h.
template <const auto& names, auto... path>
Refusal named(Given& given, std::string_view name, std::string_view value) {
  const auto found = value_named(names, value);
  if (!found) {
    return std::string(name) + ": " + quoted_given(value) + " is not one of " + names_of(names);
  }
  field<path...>(given.options.run) = *found;
  return std::nullopt;
}

// A whole number from 1 to largest.
template <auto largest, auto... path>
Refusal whole_number(Given& given, std::string_view name, std::string_view value) {
  const Decimal number = parse_decimal(value, largest);
  if (number.status != Decimal::Ok || number.value == 0) {
    return std::string(name) + ": " + quoted_given(value) + " is not a whole number from 1 to " +
           std::to_string(largest);
  }
  auto& into = field<path...>(given.options.run);
  into = static_cast<std::remove_reference_t<decltype(into)>>(number.value);
  return std::nullopt;
}

// Any name but none.
template <auto... path>
Refusal file_name(Given& given, std::string_view name, std::string_view value) {
  if (value.empty()) return std::string(name) + " needs a file name";
  field<path...>(given.options.run) = std::string(value);
  return std::nullopt;
}

// A file whose format its name may promise, by its extension.
struct FileFormat {
  std::string_view extension;
  std::string_view said;  // of the refusal: "the screenshot is a PNG"
};
inline constexpr FileFormat kPng{".png", "screenshot is a PNG"};
inline constexpr FileFormat kGif{".gif", "movie is a GIF"};

// A name that promises another format is a mistake the user would find only on opening the
// file; a name without an extension (-, a device, a FIFO) promises nothing.
template <const FileFormat& format, auto... path>
Refusal file_of(Given& given, std::string_view name, std::string_view value) {
  std::string given_extension = std::filesystem::path(value).extension().string();
  std::transform(given_extension.begin(), given_extension.end(), given_extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!given_extension.empty() && given_extension != format.extension) {
    return std::string(name) + ": '" + std::string(value) + "' names another format; the " +
           std::string(format.said) + ", so its name ends in " + std::string(format.extension);
  }
  return file_name<path...>(given, name, value);
}

// Answered instead of a run.
template <Request request>
Refusal ask(Given& given, std::string_view, std::string_view) {
  given.options.request = request;
  return std::nullopt;
}

// Its being given is all it says.
Refusal noted(Given&, std::string_view, std::string_view) {
  return std::nullopt;
}

// The options that read their own way.

Refusal read_frontend(Given& given, std::string_view, std::string_view value) {
  const std::optional<Frontend> found = value_named(kFrontendNames, value);
  if (!found) {
    return "unknown frontend " + quoted_given(value) +
           "; the frontends are: " + names_of(kFrontendNames);
  }
  given.options.run.frontend = *found;
  given.options.run.frontend_given = true;
  return std::nullopt;
}

Refusal read_kiosk(Given& given, std::string_view, std::string_view) {
  RunOptions& run = given.options.run;
  run.display.kiosk = true;
  run.display.fullscreen = true;
  run.loop = true;  // a visitor who plays to the end leaves the screen as it was found
  return std::nullopt;
}

Refusal read_symbols(Given& given, std::string_view name, std::string_view value) {
  if (value.empty()) return std::string(name) + " needs chafa's selectors, such as block+braille";
  TerminalOptions& terminal = given.options.run.terminal;
  terminal.symbols = std::string(value);
  // libchafa reads them, before the run: a mistake is said where it was made.
  terminal.symbols_given =
      given.line.empty() ? std::string(name) : given.line + ": " + std::string(name);
  return std::nullopt;
}

Refusal read_keys(Given& given, std::string_view name, std::string_view value) {
  auto parsed = parse_key_script(value);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
    return std::string(name) + ": " + describe(*error);
  }
  given.options.run.keys = std::move(std::get<KeyScript>(parsed));
  return std::nullopt;
}

Refusal read_start_at(Given& given, std::string_view name, std::string_view value) {
  auto parsed = parse_key_script(value);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
    return std::string(name) + ": " + describe(*error);
  }
  given.options.run.start_at = std::move(std::get<KeyScript>(parsed));
  return std::nullopt;
}

// An address of show control, read by parse into the field of OscOptions.
template <auto parse, auto field>
Refusal osc_address(Given& given, std::string_view name, std::string_view value) {
  auto parsed = parse(value);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    return std::string(name) + ": " + *error;
  }
  auto& into = given.options.run.osc.*field;
  using Value = std::remove_cvref_t<decltype(std::get<0>(parsed))>;
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(into)>, std::vector<Value>>) {
    into.push_back(std::get<0>(parsed));
  } else {
    into = std::get<0>(parsed);
  }
  return std::nullopt;
}

Refusal read_clock_start(Given& given, std::string_view name, std::string_view value) {
  const Decimal ticks = parse_decimal(value, 0xFFFF);
  if (ticks.status != Decimal::Ok) {
    return std::string(name) + ": " + quoted_given(value) + " is not a tick count from 0 to 65535";
  }
  given.options.run.clock_start = static_cast<std::uint16_t>(ticks.value);
  return std::nullopt;
}

// The roots of the rows' paths.
using Run = RunOptions;
using Display = DisplayOptions;

constexpr std::string_view kSingleRun =
    "--record and --movie keep a single run; they cannot be used with {this}";

// clang-format off
constexpr std::array kOptionTable{
  OptionRow{.name = "--frontend", .value = "F", .read = read_frontend,
    .section = Section::Display,
    .help = "window, terminal or headless (see Frontends above; default: chosen from the "
            "session)"},
  OptionRow{.name = "--color", .value = "C",
    .read = named<kPhosphorNames, &Run::display, &Display::phosphor>,
    .remembered = true, .section = Section::Display,
    .help = "the monitor's phosphor: white (default), green or amber; the screenshots and "
            "the movie show it too"},
  OptionRow{.name = "--scale", .value = "N",
    .read = whole_number<kLargestScale, &Run::display, &Display::scale>,
    .frontends = kOnWindow, .remembered = true, .section = Section::Display,
    .help = "window size as a multiple of the picture, 1 to {largest scale} (default: the "
            "largest that fits the screen)"},
  OptionRow{.name = "--aspect", .value = "A",
    .read = named<kAspectNames, &Run::display, &Display::aspect>,
    .frontends = kOnWindow, .remembered = true, .section = Section::Display,
    .help = "4:3 (default) frames the picture as a PC monitor did, so that panel400's pixels "
            "are tall; square shows square pixels"},
  OptionRow{.name = "--fullscreen", .read = flag<&Run::display, &Display::fullscreen>,
    .frontends = kOnWindow, .remembered = true, .section = Section::Display,
    .help = "start in full screen"},
  OptionRow{.name = "--present", .value = "P",
    .read = named<kPresentNames, &Run::display, &Display::present>,
    .frontends = kOnWindow, .remembered = true, .section = Section::Display,
    .help = "how the window draws: surface (the CPU into the window, for a software GL), gpu "
            "(SDL's renderer), auto (default: surface where GL would only be a software "
            "rasteriser)"},
  OptionRow{.name = "--look", .value = "L",
    .read = named<kLookNames, &Run::display, &Display::look>,
    .frontends = kOnWindow, .remembered = true, .section = Section::Display,
    .help = "flat (default) shows each pixel sharp in its square; crt as the monitor's tube "
            "did: a dark pixel fades with the --color's phosphor, lit strokes glow, and from "
            "three screen rows a picture row the rows show as scan lines"},
  OptionRow{.name = "--view", .value = "V",
    .read = named<kViewNames, &Run::display, &Display::view>,
    .frontends = kOnScreens, .elsewhere = "needs a display or --movie", .unless = "--movie",
    .remembered = true, .section = Section::Display,
    .help = "panel (default) shows the drawing area alone, x 64 to 575 and rows 0 to 255, as "
            "big as fits; whole all of display memory, 640 x 400 or 640 x 480, as the monitor "
            "showed it (braille always shows the drawing area)"},
  OptionRow{.name = "--kiosk", .read = read_kiosk, .frontends = kOnWindow,
    .excludes = {"--record", "--movie"}, .exclusion = kSingleRun, .section = Section::Display,
    .help = "for a prop screen: full screen, no pointer, the panel alone, no window keys and "
            "no hints, the program started again at each exit; only Ctrl+Alt+Q or closing "
            "the window ends it"},
  OptionRow{.name = "--graphics", .value = "G",
    .read = named<kGraphicsNames, &Run::terminal, &TerminalOptions::graphics>,
    .frontends = kOnTerminal, .remembered = true, .section = Section::Display,
    .help = "the terminal's picture: auto (default: asks the terminal), braille (exact, "
            "256 x 64 characters), symbols (libchafa's, any size), kitty or sixel (an image "
            "scaled to the terminal's cells), text (the panel in characters, read back from "
            "display memory: legible at 80 x 24), lines (a plain sentence for each change, "
            "for screen readers and logs: no escape sequences, any output, a pipe too)"},
  OptionRow{.name = "--symbols", .value = "S", .read = read_symbols, .frontends = kOnTerminal,
    .remembered = true, .section = Section::Display,
    .help = "the symbols allowed, in chafa's selectors (default block+braille+space, with "
            "+sextant where the terminal draws them), e.g. block+sextant-quad"},
  OptionRow{.name = "--graphics-info", .read = ask<Request::GraphicsInfo>,
    .section = Section::Query,
    .help = "says which graphics auto takes in this terminal, and why"},
  OptionRow{.name = "--keys", .value = "SCRIPT", .read = read_keys,
    .excludes = {"--keys-file"}, .section = Section::Script,
    .help = "the keys to press, in order (see below); on the window and the terminal they "
            "play on the real clock, and the keyboard takes over when they have played out; "
            "'' presses none"},
  OptionRow{.name = "--keys-file", .value = "FILE", .read = file_name<&Run::keys_file>,
    .section = Section::Script,
    .help = "the same script read from FILE, at most {keys file MiB} MiB"},
  OptionRow{.name = "--demo", .read = flag<&Run::demo>, .excludes = {"--keys", "--keys-file"},
    .exclusion = "{this} plays a script of its own; it cannot be used with {other}",
    .section = Section::Script,
    .help = "a built-in script: a whole run at a pace to watch, then the exit"},
  OptionRow{.name = "--loop", .read = flag<&Run::loop>, .frontends = kOnScreens,
    .elsewhere = "needs a screen: a headless run ends when its script does",
    .excludes = {"--record", "--movie"}, .exclusion = kSingleRun,
    .help = "when the program exits, start it again after a pause, in the same window or "
            "terminal, until the user ends it (with --demo: an attract mode)"},
  OptionRow{.name = "--start-at", .value = "SCRIPT", .read = read_start_at,
    .frontends = kOnScreens, .elsewhere = "needs a screen: a headless run plays its --keys",
    .excludes = {"--record", "--movie"}, .exclusion = kSingleRun,
    .help = "open at the state after SCRIPT at once, played on the virtual clock as a headless "
            "run plays it; the real clock, the --keys and the keyboard go on from there (each "
            "run of a --loop starts there)"},
  OptionRow{.name = "--osc-listen", .value = "[ADDRESS:]PORT",
    .read = osc_address<parse_listen, &OscOptions::listen>,
    .frontends = kOnScreens, .elsewhere = "needs a screen: a headless run takes no cues",
    .excludes = {"--record", "--movie"}, .exclusion = kSingleRun, .remembered = true,
    .help = "take show control's OSC messages on UDP PORT, on 127.0.0.1 unless an ADDRESS of "
            "this machine is named (see docs/show-control.md)"},
  OptionRow{.name = "--osc-allow", .value = "ADDRESS[/BITS]",
    .read = osc_address<parse_allow, &OscOptions::allow>, .frontends = kOnScreens,
    .needs = "--osc-listen", .remembered = true, .repeatable = true,
    .help = "take messages from these senders only, e.g. 192.168.1.0/24 (repeatable; default: "
            "this machine, and the subnet of an --osc-listen ADDRESS); others are dropped "
            "unread"},
  OptionRow{.name = "--osc-send", .value = "HOST:PORT",
    .read = osc_address<parse_send, &OscOptions::send>, .frontends = kOnScreens,
    .elsewhere = "needs a screen", .remembered = true, .repeatable = true,
    .help = "send the events --events writes as OSC messages to HOST:PORT, and a heartbeat "
            "every second (repeatable)"},
  OptionRow{.name = "--clock-start", .value = "N", .read = read_clock_start,
    .help = "the tick count at the start, 0 to 65535 (default: 0 headless, else the ticks "
            "since midnight, as the PC counted them)"},
  OptionRow{.name = "--dump-memory", .value = "FILE",
    .read = file_name<&Run::outputs, &Outputs::dump_memory>,
    .help = "at the end, the display memory from offset 0 as the display lays it out"},
  OptionRow{.name = "--screenshot", .value = "FILE.png",
    .read = file_of<kPng, &Run::outputs, &Outputs::screenshot>,
    .help = "at the end, the picture as a PNG, lit pixels in the --color on black; a name "
            "with an extension ends in .png"},
  OptionRow{.name = "--screenshot-look", .value = "L",
    .read = named<kLookNames, &Run::outputs, &Outputs::screenshot_look>, .needs = "--screenshot",
    .help = "flat (default) writes display memory as it is; crt the picture as the tube showed "
            "it at the end, trails of the last changes and all, framed at three times the "
            "picture, in the --color and the --aspect, of the --screenshot-view"},
  OptionRow{.name = "--screenshot-view", .value = "V",
    .read = named<kViewNames, &Run::outputs, &Outputs::screenshot_framing, &ShotFraming::view>,
    .remembered = true,
    .help = "what --screenshot shows: whole (default) all of display memory, panel the "
            "drawing area alone"},
  OptionRow{.name = "--screenshot-aspect", .value = "A",
    .read = named<kAspectNames, &Run::outputs, &Outputs::screenshot_framing, &ShotFraming::aspect>,
    .remembered = true,
    .help = "square (default) writes a pixel for each bit of display memory; 4:3 the picture "
            "as the window frames it at one screen pixel a column, panel400's tall rows "
            "sharply scaled"},
  OptionRow{.name = "--describe", .value = "FILE",
    .read = file_name<&Run::outputs, &Outputs::describe>,
    .help = "at the end, what the screen says, read back from display memory, as one JSON "
            "object: the screen, the unit, the inverted bands, the counters, the bars and the "
            "warning; a part that matches no figure is named unreadable"},
  OptionRow{.name = "--events", .value = "FILE", .read = file_name<&Run::outputs, &Outputs::events>,
    .help = "a JSON line each time what the screen says changes, with its tick: the screen, "
            "the unit, a band, firing started and stopped, the counters, the warning and each "
            "flash, the end; written and flushed as the run goes (- for standard output, but "
            "not in the terminal, which draws there)"},
  OptionRow{.name = "--record", .value = "FILE",
    .read = file_name<&Run::recording, &Recording::path>,
    .help = "the run as a key script that replays it: the clock start, each key the program "
            "took and its tick, written as they are taken; a file already there is refused "
            "unless --record-force"},
  OptionRow{.name = "--record-force", .read = flag<&Run::recording, &Recording::overwrite>,
    .needs = "--record",
    .help = "--record writes over a file already there"},
  OptionRow{.name = "--movie", .value = "FILE.gif",
    .read = file_of<kGif, &Run::outputs, &Outputs::movie>,
    .help = "an animated GIF of the run, a frame for each change of the picture, lit pixels "
            "in the --color, written as the run goes"},
  OptionRow{.name = "--movie-scale", .value = "N",
    .read = whole_number<kLargestMovieScale, &Run::outputs, &Outputs::movie_scale>,
    .needs = "--movie",
    .help = "each pixel of the movie N x N, 1 (default) to {largest movie scale}"},
  OptionRow{.name = "--movie-max-frames", .value = "N",
    .read = whole_number<kMostMovieFrames, &Run::outputs, &Outputs::movie_max_frames>,
    .needs = "--movie",
    .help = "the movie stops after N frames (by default {default movie frames}, where a whole "
            "run takes about 600), with a notice, and the run goes on"},
  OptionRow{.name = "--no-settings", .read = noted,
    .help = "leaves the settings file unread (see Settings below)"},
  OptionRow{.name = "--help", .alias = "-h", .read = ask<Request::Help>, .section = Section::About,
    .help = "shows this help"},
  OptionRow{.name = "--version", .read = ask<Request::Version>, .section = Section::About,
    .help = "the program's name and version"},
};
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

struct Limit {
  std::string_view name;
  std::string (*text)();
};

// clang-format off
constexpr std::array<Limit, 7> kLimits{{
  {"{largest scale}",       [] { return std::to_string(kLargestScale); }},
  {"{largest movie scale}", [] { return std::to_string(kLargestMovieScale); }},
  {"{default movie frames}", [] { return std::to_string(kDefaultMovieFrames); }},
  {"{keys file MiB}",       [] { return std::to_string(kMaxKeysFileBytes >> 20U); }},
  {"{most script keys}",    [] { return std::to_string(kMaxScriptKeys); }},
  {"{longest pause}",       [] { return std::to_string(kMaxPause); }},
  {"{headless tick cost}",  [] { return std::string(kHeadlessTickCost); }},
}};
// clang-format on

}  // namespace

bool Given::has(std::string_view name) const {
  return std::any_of(rows.begin(), rows.end(),
                     [name](const OptionRow* row) { return row->name == name; });
}

std::span<const OptionRow> option_table() {
  return kOptionTable;
}

const OptionRow* find_row(std::span<const OptionRow> rows, std::string_view name) {
  for (const OptionRow& row : rows) {
    if (row.name == name || (!row.alias.empty() && row.alias == name)) return &row;
  }
  return nullptr;
}

std::string remembered_names(std::span<const OptionRow> rows) {
  std::string names;
  for (const OptionRow& row : rows) {
    if (row.remembered)
      names += (names.empty() ? "" : ", ") + std::string(without_dashes(row.name));
  }
  return names;
}

std::optional<std::string_view> nearest_option(std::string_view typed, bool remembered_only) {
  const std::string_view letters = without_dashes(typed);
  constexpr std::size_t kLongestSlip = 40;  // longer is no slip, and not worth the work
  if (letters.size() < 3 || letters.size() > kLongestSlip) return std::nullopt;
  std::optional<std::string_view> best;
  std::size_t best_distance = 0;
  for (const OptionRow& row : option_table()) {
    if (remembered_only && !row.remembered) continue;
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

std::string quoted_given(std::string_view given) {
  // Characters, not bytes: a UTF-8 sequence is never cut.
  std::size_t characters = 0;
  for (std::size_t at = 0; at < given.size(); ++at) {
    const auto byte = static_cast<unsigned char>(given[at]);
    if ((byte & 0xC0U) == 0x80U) continue;
    if (characters++ == kQuotedLength) return "'" + std::string(given.substr(0, at)) + "...'";
  }
  return "'" + std::string(given) + "'";
}

std::string with_limits(std::string_view help) {
  std::string text(help);
  for (const Limit& limit : kLimits) {
    for (std::size_t at = text.find(limit.name); at != std::string::npos;
         at = text.find(limit.name, at)) {
      text.replace(at, limit.name.size(), limit.text());
    }
  }
  return text;
}

}  // namespace panel
