#include "apps/launcher/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/launcher/option_table.h"

namespace panel {
namespace {

using Args = std::vector<std::string_view>;

// What choose_frontend finds on a graphical session started from a terminal, and without one.
const FrontendChoice kOnSession{Frontend::Window, Frontend::Terminal};
const FrontendChoice kNoSession{Frontend::Terminal, std::nullopt};

std::string shown(const Args& args) {
  std::string text;
  for (const std::string_view arg : args) text += " [" + std::string(arg) + "]";
  return text;
}

struct GoodCommand {
  Args args;
  Request request;
  std::vector<int> keys;  // codes
  std::uint32_t trailing_pause;
  std::optional<std::string> keys_file;
  std::optional<std::uint16_t> clock_start;
  std::optional<std::string> dump_memory;
  std::optional<std::string> screenshot;
};

TEST(Options, ReadsEveryOptionInBothForms) {
  using R = Request;
  const std::nullopt_t none = std::nullopt;
  // clang-format off
  const GoodCommand cases[] = {
    {{"--help"},                                      R::Help,    {}, 0, none, none, none, none},
    {{"-h"},                                          R::Help,    {}, 0, none, none, none, none},
    {{"--version"},                                   R::Version, {}, 0, none, none, none, none},
    {{"--help", "--bogus"},                           R::Help,    {}, 0, none, none, none, none},
    {{"--frontend", "headless", "--keys", "a", "--version"},
                                                      R::Version, {97}, 0, none, none, none, none},
    {{"--frontend", "headless", "--keys", "a ENTER"}, R::Run,     {97, 13}, 0, none, none, none, none},
    {{"--frontend", "headless", "--keys", ""},        R::Run,     {}, 0, none, none, none, none},
    {{"--keys", "-", "--frontend", "headless"},       R::Run,     {45}, 0, none, none, none, none},
    {{"--frontend=headless", "--keys=SPACE +3", "--clock-start=000065535"},
                                                      R::Run,     {32}, 3, none, 65535, none, none},
    {{"--frontend", "headless", "--keys-file", "k.txt", "--clock-start", "00042",
      "--dump-memory", "m.bin", "--screenshot", "s.png"},
                                                      R::Run,     {}, 0, "k.txt", 42, "m.bin", "s.png"},
    {{"--frontend", "headless", "--keys", "a", "--dump-memory=--odd name"},
                                                      R::Run,     {97}, 0, none, none, "--odd name", none},
    // A screenshot's name ends in .png, in any case, or names no format at all; a dump's
    // name is free.
    {{"--frontend", "headless", "--keys", "", "--screenshot", "A.PNG", "--dump-memory", "m.png"},
                                                      R::Run,     {}, 0, none, none, "m.png", "A.PNG"},
    {{"--frontend", "headless", "--keys", "", "--screenshot", "-"},
                                                      R::Run,     {}, 0, none, none, none, "-"},
    {{"--frontend", "headless", "--keys", "", "--screenshot", "out.d/shot"},
                                                      R::Run,     {}, 0, none, none, none, "out.d/shot"},
    {{"--frontend", "headless", "--keys", "", "--screenshot", ".hidden", "--dump-memory", "x.jpg"},
                                                      R::Run,     {}, 0, none, none, "x.jpg", ".hidden"},
  };
  // clang-format on
  for (const GoodCommand& c : cases) {
    const auto parsed = parse_options(c.args, kNoSession);
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
        << shown(c.args) << ": " << std::get<OptionError>(parsed).message;
    const LaunchOptions& options = std::get<LaunchOptions>(parsed);
    EXPECT_EQ(options.request, c.request) << shown(c.args);
    if (c.request == Request::Help) continue;
    std::vector<int> codes;
    for (const ScriptedKey& key : options.run.keys.keys) codes.push_back(key.code);
    EXPECT_EQ(codes, c.keys) << shown(c.args);
    EXPECT_EQ(options.run.keys.trailing_pause, c.trailing_pause) << shown(c.args);
    EXPECT_EQ(options.run.keys_file, c.keys_file) << shown(c.args);
    EXPECT_EQ(options.run.clock_start, c.clock_start) << shown(c.args);
    EXPECT_EQ(options.run.outputs.dump_memory, c.dump_memory) << shown(c.args);
    EXPECT_EQ(options.run.outputs.screenshot, c.screenshot) << shown(c.args);
  }
}

TEST(Options, ReadsTheOutputs) {
  // clang-format off
  const Args args{
    "--frontend", "headless", "--keys", "a",
    "--record", "r.keys", "--record-force",
    "--movie", "m.gif", "--movie-scale", "3", "--movie-max-frames", "1000", "--color", "amber",
    "--view", "whole",
    "--describe", "d.json", "--events", "e.jsonl",
    "--screenshot", "s.png", "--screenshot-look", "crt", "--screenshot-view", "panel",
    "--screenshot-aspect", "4:3"};
  // clang-format on
  const auto parsed = parse_options(args, kNoSession);
  ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
      << std::get<OptionError>(parsed).message;
  const RunOptions& run = std::get<LaunchOptions>(parsed).run;
  EXPECT_EQ(run.recording.path, "r.keys");
  EXPECT_TRUE(run.recording.overwrite);
  EXPECT_EQ(run.outputs.movie, "m.gif");
  EXPECT_EQ(run.outputs.movie_scale, 3);
  EXPECT_EQ(run.outputs.movie_max_frames, 1000u);
  EXPECT_EQ(run.display.phosphor, Phosphor::Amber);  // the movie's colour, headless too
  EXPECT_EQ(run.outputs.describe, "d.json");
  EXPECT_EQ(run.outputs.events, "e.jsonl");
  EXPECT_EQ(run.outputs.screenshot, "s.png");
  EXPECT_EQ(run.outputs.screenshot_look, Look::Crt);
  EXPECT_EQ(run.outputs.screenshot_framing, (ShotFraming{View::Panel, Aspect::Monitor}));
  EXPECT_EQ(run.display.view, View::Whole);  // the movie's, apart from the screenshot's
}

struct BadCommand {
  Args args;
  std::string message;
  bool show_usage;
};

std::string bad_clock(const std::string& value) {
  return "--clock-start: '" + value + "' is not a tick count from 0 to 65535";
}

// A paste gone wrong: forty characters, quoted as their first 32.
const std::string kLong(40, 'x');
const std::string kLongOption = "--" + kLong;
const std::string kLongAccents = [] {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "\u00e9";
  return text;
}();
const std::string kCut(32, 'x');

TEST(Options, RefusesMistakesWithAMessageThatNamesThem) {
  std::string accents_cut;
  for (int i = 0; i < 32; ++i) accents_cut += "\u00e9";
  // clang-format off
  const BadCommand cases[] = {
    {{"--color", kLong},  "--color: '" + kCut + "...' is not one of white, green, amber", false},
    {{"--color", kLongAccents},
      "--color: '" + accents_cut + "...' is not one of white, green, amber", false},
    {{kLongOption},       "unknown option '--" + kCut.substr(2) + "...'", false},
    {{"--frontend", kLong}, "unknown frontend '" + kCut + "...'; the frontends are: window, "
      "terminal, headless", false},
    {{"--scale", kLong},  "--scale: '" + kCut + "...' is not a whole number from 1 to 16", false},
    {{kLong},             "unexpected argument '" + kCut + "...'", false},
    {{"--frontend", "tty"},
      "unknown frontend 'tty'; the frontends are: window, terminal, headless", false},
    {{"--frontend", ""},
      "unknown frontend ''; the frontends are: window, terminal, headless", false},
    {{"--frontend", "terminal", "--scale", "2"}, "--scale is for the window frontend", false},
    {{"--frontend", "headless", "--keys", "a", "--fullscreen"},
      "--fullscreen is for the window frontend", false},
    {{"--aspect", "square"},                "--aspect is for the window frontend", false},
    {{"--color", "blue"},                   "--color: 'blue' is not one of white, green, amber", false},
    {{"--aspect", "16:9"},                  "--aspect: '16:9' is not one of 4:3, square", false},
    {{"--present", "fast"},                 "--present: 'fast' is not one of auto, gpu, surface", false},
    {{"--look", "soft"},                    "--look: 'soft' is not one of flat, crt", false},
    {{"--frontend", "headless", "--keys", "a", "--screenshot-look", "crt"},
      "--screenshot-look goes with --screenshot", false},
    {{"--frontend", "terminal", "--look", "crt"}, "--look is for the window frontend", false},
    {{"--view", "drawing"},                 "--view: 'drawing' is not one of whole, panel", false},
    {{"--frontend", "headless", "--keys", "", "--view", "panel"}, "--view needs a display or --movie", false},
    {{"--frontend", "headless", "--keys", "a", "--present", "gpu"},
      "--present is for the window frontend", false},
    {{"--scale", "0"},                      "--scale: '0' is not a whole number from 1 to 16", false},
    {{"--scale", "17"},                     "--scale: '17' is not a whole number from 1 to 16", false},
    {{"--scale", "1.5"},                    "--scale: '1.5' is not a whole number from 1 to 16", false},
    {{"--frontend"},                        "--frontend needs a value", false},
    {{"--frontend", "headless", "--keys", "a", "--dump-memory"}, "--dump-memory needs a value", false},
    {{"--frontend", "headless"},
      "the headless run needs --keys, --keys-file or --demo (--keys '' is a run without keys)",
      false},
    {{"--demo", "--keys", "a"},
      "--demo plays a script of its own; it cannot be used with --keys", false},
    {{"--keys-file", "k", "--demo"},
      "--demo plays a script of its own; it cannot be used with --keys-file", false},
    {{"--frontend", "headless", "--demo", "--loop"},
      "--loop needs a screen: a headless run ends when its script does", false},
    {{"--frontend", "terminal", "--kiosk"}, "--kiosk is for the window frontend", false},
    {{"--loop", "--record", "k"},
      "--record and --movie keep a single run; they cannot be used with --loop", false},
    {{"--kiosk", "--movie", "m.gif"},
      "--record and --movie keep a single run; they cannot be used with --kiosk", false},
    {{"--demo=yes"},                        "--demo takes no value", false},
    {{"--loop", "--loop"},                  "--loop is given twice", false},
    {{"--frontend", "headless", "--keys", "a", "--keys-file", "k"},
      "--keys and --keys-file cannot be used together", false},
    {{"--frontend", "headless", "--keys", "a", "--keys=b"}, "--keys is given twice", false},
    {{"--bogus"},                           "unknown option '--bogus'", false},
    {{"-x"},                                "unknown option '-x'", false},
    // The nearest option, when a slip of a letter or two away.
    {{"--colour", "green"},                 "unknown option '--colour'; did you mean '--color'?", false},
    {{"--colour=green"},                    "unknown option '--colour'; did you mean '--color'?", false},
    {{"--fulscreen"},                       "unknown option '--fulscreen'; did you mean '--fullscreen'?", false},
    {{"--key", "a"},                        "unknown option '--key'; did you mean '--keys'?", false},
    {{"--screen-shot", "s.png"},            "unknown option '--screen-shot'; did you mean '--screenshot'?", false},
    {{"--dump-memroy", "m"},                "unknown option '--dump-memroy'; did you mean '--dump-memory'?", false},
    {{"-help"},                             "unknown option '-help'; did you mean '--help'?", false},
    {{"--frontent=window"},                 "unknown option '--frontent'; did you mean '--frontend'?", false},
    {{"--kisok"},                           "unknown option '--kisok'; did you mean '--kiosk'?", false},
    {{"--zoom", "2"},                       "unknown option '--zoom'", false},
    {{"--colorful"},                        "unknown option '--colorful'", false},
    {{"--s"},                               "unknown option '--s'", false},
    // A screenshot's name that promises another format.
    {{"--screenshot", "x.jpg"},
      "--screenshot: 'x.jpg' names another format; the screenshot is a PNG, so its name ends in .png", false},
    {{"--screenshot=shots.d/x.png.bmp"},
      "--screenshot: 'shots.d/x.png.bmp' names another format; the screenshot is a PNG, so its name ends in .png", false},
    {{"--movie", "m.png"},
      "--movie: 'm.png' names another format; the movie is a GIF, so its name ends in .gif", false},
    {{"stray"},                             "unexpected argument 'stray'", false},
    {{"-"},                                 "unexpected argument '-'", false},
    {{"--help=yes"},                        "--help takes no value", false},
    {{"--frontend", "headless", "--keys", "a ENTERX"},
      "--keys: token 2 'ENTERX': not a key: the named keys are ENTER, SPACE, ESC and TAB; any "
      "other key is one printable character or #N", false},
    {{"--frontend", "headless", "--keys", "a*0"},
      "--keys: token 1 'a*0': repeat count out of range: 1 to 1000000", false},
    {{"--clock-start", "65536"},            bad_clock("65536"), false},
    {{"--clock-start", "-1"},               bad_clock("-1"), false},
    {{"--clock-start", "+5"},               bad_clock("+5"), false},
    {{"--clock-start", ""},                 bad_clock(""), false},
    {{"--clock-start", "0x10"},             bad_clock("0x10"), false},
    {{"--clock-start", "12a"},              bad_clock("12a"), false},
    {{"--clock-start", "0065536"},          bad_clock("0065536"), false},
    {{"--clock-start", "99999999999999999999"}, bad_clock("99999999999999999999"), false},
    {{"--dump-memory", ""},                 "--dump-memory needs a file name", false},
    {{"--screenshot="},                     "--screenshot needs a file name", false},
    {{"--keys-file", ""},                   "--keys-file needs a file name", false},
    {{"--record", ""},                      "--record needs a file name", false},
    {{"--record-force"},                    "--record-force goes with --record", false},
    {{"--movie-scale", "2"},                "--movie-scale goes with --movie", false},
    {{"--movie", "m.gif", "--movie-scale", "9"},
      "--movie-scale: '9' is not a whole number from 1 to 8", false},
    {{"--movie-max-frames", "5"},           "--movie-max-frames goes with --movie", false},
    {{"--movie", "m.gif", "--movie-max-frames", "0"},
      "--movie-max-frames: '0' is not a whole number from 1 to 4294967295", false},
    {{"--movie", "m.gif", "--movie-max-frames", "4294967296"},
      "--movie-max-frames: '4294967296' is not a whole number from 1 to 4294967295", false},
    {{"--keys", "CLOCK=4 a", "--clock-start", "4"},
      "--clock-start and CLOCK= in the key script cannot be used together", false},
    {{"--frontend", "headless", "--keys", "a", "--osc-listen", "9000"},
      "--osc-listen needs a screen: a headless run takes no cues", false},
    {{"--frontend", "terminal", "--osc-allow", "10.0.0.0/8"},
      "--osc-allow goes with --osc-listen", false},
    {{"--frontend", "terminal", "--osc-listen", "9000", "--osc-listen", "9001"},
      "--osc-listen is given twice", false},
    {{"--frontend", "terminal", "--osc-listen", "9000", "--record", "r.keys"},
      "--record and --movie keep a single run; they cannot be used with --osc-listen", false},
    {{"--frontend", "terminal", "--osc-send", "desk"},
      "--osc-send: 'desk' is not HOST:PORT", false},
    {{"--frontend", "terminal", "--start-at", "a ENTERX"},
      "--start-at: token 2 'ENTERX': not a key: the named keys are ENTER, SPACE, ESC and TAB; any "
      "other key is one printable character or #N", false},
  };
  // clang-format on
  for (const BadCommand& c : cases) {
    const auto parsed = parse_options(c.args, kNoSession);
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed)) << shown(c.args);
    const OptionError& error = std::get<OptionError>(parsed);
    EXPECT_EQ(error.message, c.message) << shown(c.args);
    EXPECT_EQ(error.show_usage, c.show_usage) << shown(c.args);
  }
}

struct SessionCase {
  Args args;
  bool graphical_session;
  Frontend frontend;
  DisplayOptions display;
  bool keys;
};

// Without --frontend the session decides; the real-time frontends run with or without keys.
TEST(Options, ReadsShowControlRepeatingItsSendersAndItsAllowList) {
  const auto parsed = parse_options(
      Args{"--frontend", "window", "--osc-listen", "192.168.1.20:53000", "--osc-allow",
           "192.168.1.0/24", "--osc-allow", "10.0.0.7", "--osc-send", "127.0.0.1:53001",
           "--osc-send", "desk.local:53002", "--start-at", "b ENTER*16"},
      kNoSession);
  ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
      << std::get<OptionError>(parsed).message;
  const RunOptions& run = std::get<LaunchOptions>(parsed).run;
  EXPECT_EQ(run.osc.listen, (OscEndpoint{"192.168.1.20", 53000}));
  EXPECT_EQ(run.osc.allow, (std::vector<OscSubnet>{{0xC0A80100U, 24}, {0x0A000007U, 32}}));
  EXPECT_EQ(run.osc.send, (std::vector<OscEndpoint>{{"127.0.0.1", 53001}, {"desk.local", 53002}}));
  EXPECT_EQ(run.start_at.keys.size(), 17U);
}

TEST(Options, ChoosesTheFrontendAndReadsTheDisplayOptions) {
  using F = Frontend;
  const DisplayOptions plain{};
  // clang-format off
  const SessionCase cases[] = {
    {{},                                    true,  F::Window,   plain, false},
    {{},                                    false, F::Terminal, plain, false},
    {{"--keys", "a ENTER"},                 false, F::Terminal, plain, true},
    {{"--frontend", "terminal"},            true,  F::Terminal, plain, false},
    {{"--frontend=window", "--color=amber"}, false, F::Window,
      {Phosphor::Amber, Aspect::Monitor, 0, false}, false},
    {{"--color", "green", "--scale", "3", "--aspect", "square", "--fullscreen"}, true, F::Window,
      {Phosphor::Green, Aspect::Square, 3, true}, false},
    {{"--present", "surface", "--view", "whole"}, true, F::Window,
      {Phosphor::White, Aspect::Monitor, 0, false, Present::Surface, View::Whole}, false},
    {{"--present=gpu"}, true, F::Window,
      {Phosphor::White, Aspect::Monitor, 0, false, Present::Gpu, View::Panel}, false},
    {{"--look", "crt", "--color", "amber"}, true, F::Window,
      {Phosphor::Amber, Aspect::Monitor, 0, false, Present::Auto, View::Panel, false, Look::Crt},
      false},
    {{"--look=flat"}, true, F::Window, plain, false},
    {{"--frontend", "terminal", "--color", "white", "--keys", "b"}, true, F::Terminal,
      plain, true},
    // The screenshot of a headless run is in the phosphor's colour too.
    {{"--frontend", "headless", "--keys", "a", "--color", "green"}, true, F::Headless,
      {Phosphor::Green, Aspect::Monitor, 0, false}, true},
  };
  // clang-format on
  for (const SessionCase& c : cases) {
    const auto parsed = parse_options(c.args, c.graphical_session ? kOnSession : kNoSession);
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
        << shown(c.args) << ": " << std::get<OptionError>(parsed).message;
    const RunOptions& run = std::get<LaunchOptions>(parsed).run;
    EXPECT_EQ(run.frontend, c.frontend) << shown(c.args);
    EXPECT_EQ(run.display.phosphor, c.display.phosphor) << shown(c.args);
    EXPECT_EQ(run.display.aspect, c.display.aspect) << shown(c.args);
    EXPECT_EQ(run.display.scale, c.display.scale) << shown(c.args);
    EXPECT_EQ(run.display.fullscreen, c.display.fullscreen) << shown(c.args);
    EXPECT_EQ(run.display.present, c.display.present) << shown(c.args);
    EXPECT_EQ(run.display.view, c.display.view) << shown(c.args);
    EXPECT_EQ(run.display.look, c.display.look) << shown(c.args);
    EXPECT_EQ(run.keys.keys.empty(), !c.keys) << shown(c.args);
    EXPECT_FALSE(run.clock_start) << shown(c.args);
  }
}

// A kiosk is a full screen of the panel alone, starting again whenever the program exits;
// the demo is a script of its own, on any frontend.
TEST(Options, ReadsTheDemoTheLoopAndTheKiosk) {
  struct Case {
    Args args;
    Frontend frontend;
    bool demo;
    bool loop;
    bool kiosk;
    bool fullscreen;
    View view;
    bool frontend_given;
  };
  using F = Frontend;
  // clang-format off
  const Case cases[] = {
    {{},                                    F::Window,   false, false, false, false, View::Panel, false},
    {{"--demo"},                            F::Window,   true,  false, false, false, View::Panel, false},
    {{"--demo", "--loop"},                  F::Window,   true,  true,  false, false, View::Panel, false},
    {{"--kiosk"},                           F::Window,   false, true,  true,  true,  View::Panel, false},
    {{"--kiosk", "--demo", "--frontend", "window"},
                                            F::Window,   true,  true,  true,  true,  View::Panel, true},
    {{"--frontend", "terminal", "--loop"},  F::Terminal, false, true,  false, false, View::Panel, true},
    {{"--kiosk", "--view", "whole"},        F::Window,   false, true,  true,  true,  View::Whole, false},
    {{"--view", "whole", "--kiosk"},        F::Window,   false, true,  true,  true,  View::Whole, false},
    {{"--frontend", "headless", "--demo"},  F::Headless, true,  false, false, false, View::Panel, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto parsed = parse_options(c.args, kOnSession);
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
        << shown(c.args) << ": " << std::get<OptionError>(parsed).message;
    const RunOptions& run = std::get<LaunchOptions>(parsed).run;
    EXPECT_EQ(run.frontend, c.frontend) << shown(c.args);
    EXPECT_EQ(run.demo, c.demo) << shown(c.args);
    EXPECT_EQ(run.loop, c.loop) << shown(c.args);
    EXPECT_EQ(run.display.kiosk, c.kiosk) << shown(c.args);
    EXPECT_EQ(run.display.fullscreen, c.fullscreen) << shown(c.args);
    EXPECT_EQ(run.display.view, c.view) << shown(c.args);
    EXPECT_EQ(run.frontend_given, c.frontend_given) << shown(c.args);
    // The fallback of the frontend found, never of one asked for.
    EXPECT_EQ(run.fallback, c.frontend_given ? std::nullopt : std::optional(Frontend::Terminal))
        << shown(c.args);
    EXPECT_TRUE(run.keys.keys.empty()) << shown(c.args);  // the demo's keys come at the run
  }
}

// A rule that names an option no row has would never hold: a rename must carry it along.
TEST(Options, EveryOptionARowNamesIsARow) {
  for (const OptionRow& row : option_table()) {
    std::vector<std::string_view> named{row.unless, row.needs};
    named.insert(named.end(), row.excludes.begin(), row.excludes.end());
    for (const std::string_view name : named) {
      if (name.empty()) continue;
      EXPECT_NE(find_row(option_table(), name), nullptr) << row.name << ": " << name;
    }
    EXPECT_EQ(find_row(option_table(), row.name), &row) << row.name;
  }
}

}  // namespace
}  // namespace panel
