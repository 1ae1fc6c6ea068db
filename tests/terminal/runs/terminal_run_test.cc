// The real programs in a tmux pane: what the pane shows is decoded from its braille cells and
// compared with the headless picture of the same keys, and the terminal is checked after
// every way out of the run.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/canvases/braille_cells.h"
#include "tests/support/eventually.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"
#include "tests/terminal/runs/pane_picture.h"

namespace panel {
namespace {

using panel::testing::file_text;
using panel::testing::quoted;

using testing::DumpPicture;
using testing::kPanel400;
using testing::kPanel480;
using testing::Program;
using testing::TmuxSession;

using testing::eventually;
using testing::kPatience;

// The program in a pane, started by a shell with job control and no locale, which notes the
// terminal's settings before the run, while the program is stopped and after it, and how the
// run ended.
class PaneRun {
 public:
  PaneRun(const Program& program, const std::vector<std::string>& args, int columns = 300,
          int rows = 80)
      : program_(program) {
    std::string command = quoted(program.path);
    for (const std::string& a : args) command += " " + quoted(a);
    const std::string d = quoted(dir_.file(""));
    std::ofstream(dir_.file("run.sh"))
        << "set -m\n"
        // A shell whose job died of SIGINT would end itself too; this one goes on to report.
        << "trap true INT\n"
        << "unset LANG LANGUAGE LC_ALL LC_CTYPE LC_MESSAGES DISPLAY WAYLAND_DISPLAY\n"
        << "ulimit -c 0\n"
        << "stty -g > " << d << "/before\n"
        << "printf '\\033]2;%s\\033\\\\' " << kTitle << "\n"
        << "echo " << kMark << "\n"
        << command << "\n"
        << "s=$?\n"
        << "while [ $s -eq 148 ]; do\n"  // stopped by Ctrl+Z
        << "  stty -g > " << d << "/stopped.part && mv " << d << "/stopped.part " << d
        << "/stopped\n"
        << "  until [ -e " << d << "/go ]; do sleep 0.05; done\n"
        << "  rm -f " << d << "/go " << d << "/stopped\n"
        << "  fg\n"
        << "  s=$?\n"
        << "done\n"
        << "stty -g > " << d << "/after\n"
        << "echo $s > " << d << "/status.part && mv " << d << "/status.part " << d << "/status\n"
        << "exec sleep 600\n";
    tmux_.emplace(dir_.file("tmux.socket"), columns, rows,
                  std::vector<std::string>{"sh", dir_.file("run.sh")});
  }

  // A failed test says what was there: the program's state and the pane, kept in a file
  // beside the test's other failure pictures.
  ~PaneRun() {
    if (::testing::Test::HasFailure()) ADD_FAILURE() << what_was_there();
  }
  PaneRun(const PaneRun&) = delete;
  PaneRun& operator=(const PaneRun&) = delete;

  static constexpr const char* kMark = "the-shell-before-the-run";
  static constexpr const char* kTitle = "the-title-before-the-run";

  TmuxSession& tmux() { return *tmux_; }
  std::string file(const std::string& name) const { return dir_.file(name); }
  bool exists(const std::string& name) const { return std::ifstream(dir_.file(name)).good(); }

  // The program's process id, once it runs.
  int pid() {
    if (pid_ == 0) {
      const int shell = std::atoi(tmux_->format("#{pane_pid}").c_str());
      const std::string name = std::string(program_.name);
      eventually([&] { return (pid_ = testing::child_process(shell, name)) != 0; });
    }
    return pid_;
  }

  std::optional<int> status() {
    if (!eventually([&] { return exists("status"); })) return std::nullopt;
    return std::atoi(file_text(file("status")).c_str());
  }

  // Pixels that differ from the headless run of script, or -1 while no picture is there.
  int differing_from(const DumpPicture& expected) {
    const int columns = std::atoi(tmux_->format("#{pane_width}").c_str());
    const int rows = std::atoi(tmux_->format("#{pane_height}").c_str());
    return testing::differing_pixels(testing::read_pane_picture(tmux_->lines(), columns, rows),
                                     expected);
  }

  // Waits until the pane shows the headless picture of script; says what it saw if it never does.
  ::testing::AssertionResult shows(const std::string& script,
                                   std::chrono::milliseconds patience = kPatience) {
    const DumpPicture expected = testing::run_headless(program_, script).picture;
    int differing = -1;
    if (eventually([&] { return (differing = differing_from(expected)) == 0; }, patience)) {
      return ::testing::AssertionSuccess();
    }
    std::string pane;
    for (const std::u32string& line : tmux_->lines()) {
      for (const char32_t c : line)
        pane += c < 0x80 ? char(c) : c >= 0x2800 && c < 0x2900 ? '#' : '?';
      pane += '\n';
    }
    return ::testing::AssertionFailure()
           << program_.name << " never showed the picture of '" << script << "': "
           << (differing < 0 ? std::string("no picture")
                             : std::to_string(differing) + " pixels differ")
           << "; the pane, braille as #:\n"
           << pane;
  }

  std::string what_was_there() {
    const int shell = std::atoi(tmux_->format("#{pane_pid}").c_str());
    const int program = pid_ != 0 ? pid_ : testing::child_process(shell, program_.name);
    std::string said = std::string(program_.name) + ": ";
    if (exists("status")) {
      said += "ended, the shell says status " + file_text(file("status"));
    } else if (program != 0 && testing::process_state(program) != '?') {
      said += std::string("running, state ") + testing::process_state(program);
    } else {
      said += "not running, and the shell has not said how it ended";
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) c = c == '/' ? '-' : c;
    const std::string path = ::testing::TempDir() + name + ".pane.txt";
    std::ofstream(path) << tmux_->text();
    return "what was there when the test failed:\n" + said + "\nthe pane: " + path;
  }

  // Until the program has read everything sent to it.
  bool input_read() {
    const std::string tty = tmux_->format("#{pane_tty}");
    return eventually([&] { return testing::unread_input(tty) == 0; });
  }

  // The pane as the program holds it: alternate screen, hidden cursor.
  ::testing::AssertionResult terminal_taken() {
    if (eventually([&] { return tmux_->format("#{alternate_on} #{cursor_flag}") == "1 0"; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "alternate screen and cursor: " << tmux_->format("#{alternate_on} #{cursor_flag}");
  }

  // The terminal as the shell left it: settings, main screen with the shell's line, a visible
  // cursor, wrapping at the margin, the pane's title. settings: the file that noted them.
  ::testing::AssertionResult terminal_as_found(const std::string& settings) {
    const std::string before = file_text(file("before"));
    const std::string now = file_text(file(settings));
    const std::string modes = tmux_->format("#{alternate_on} #{cursor_flag} #{wrap_flag}");
    const std::string title = tmux_->format("#{pane_title}");
    bool marked = false;
    for (const std::u32string& line : tmux_->lines()) {
      marked =
          marked || line == std::u32string(kMark, kMark + std::char_traits<char>::length(kMark));
    }
    if (!before.empty() && before == now && modes == "0 1 1" && marked && title == kTitle) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "stty before: " << before << "stty " << settings << ": " << now
           << "alternate screen, cursor, wrap: " << modes << "; title: " << title
           << (marked ? "" : "; the shell's line is not on the screen");
  }

 private:
  const Program& program_;
  testing::TempDir dir_;
  std::optional<TmuxSession> tmux_;
  int pid_ = 0;
};

class BothPrograms : public ::testing::TestWithParam<Program> {};
INSTANTIATE_TEST_SUITE_P(Terminal, BothPrograms, ::testing::Values(kPanel400, kPanel480),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_P(BothPrograms, PaneShowsTheHeadlessPictureOfTheSameKeys) {
  PaneRun run(GetParam(), {"--frontend", "terminal"});
  ASSERT_TRUE(run.shows(""));
  EXPECT_TRUE(run.terminal_taken());
  struct Step {
    std::vector<std::string> typed;
    const char* script;  // the same keys from the start, for the headless run
  };
  const Step steps[] = {
      {{"b"}, "b"},
      {{"Enter", "Enter", "Space", "Enter"}, "b ENTER ENTER SPACE ENTER"},
      {{"C-j"}, "b ENTER ENTER SPACE ENTER ENTER"},  // line feed is Return too
  };
  for (const Step& step : steps) {
    run.tmux().send_keys(step.typed);
    ASSERT_TRUE(run.shows(step.script));
  }
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
  EXPECT_TRUE(run.terminal_as_found("after"));
}

TEST(TerminalRun, KeyScriptPlaysOnTheRealClockThenTheKeyboardTakesOver) {
  PaneRun run(kPanel480, {"--keys", "a +3 ENTER*16"});
  ASSERT_TRUE(run.shows("a ENTER*16"));
  run.tmux().send_keys({"Space"});  // firing: the range bar goes up
  const DumpPicture idle = testing::run_headless(kPanel480, "a ENTER*16").picture;
  EXPECT_TRUE(eventually([&] { return run.differing_from(idle) > 0; }));
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
}

TEST(TerminalRun, LitDotsTakeThePhosphorsColourOnBlack) {
  struct Case {
    const char* color;
    const char* sgr;
  };
  for (const Case c : {Case{"green", "38;2;51;255;51"}, Case{"amber", "38;2;255;176;0"}}) {
    PaneRun run(kPanel480, {"--color", c.color});
    ASSERT_TRUE(run.shows(""));
    EXPECT_NE(run.tmux().text_with_colors().find(c.sgr), std::string::npos) << c.color;
    run.tmux().send_keys({"C-c"});
    EXPECT_EQ(run.status(), 130);
  }
}

// clang-format off
// What terminals send for keys the PC had no ASCII code for, one write each.
const char* const kTerminalSequences[] = {
  "\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D",                 // xterm arrows
  "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD",                 // xterm arrows, application mode
  "\x1b[1;5A", "\x1b[1;2B", "\x1b[1;3C", "\x1b[1;8D",     // xterm arrows with modifiers
  "\x1bOP", "\x1bOQ", "\x1b[15~", "\x1b[24;5~", "\x1b[1;2P",  // xterm function keys
  "\x1b[a", "\x1b[b", "\x1b[c", "\x1b[d",                 // rxvt Shift+arrows
  "\x1bOa", "\x1bOb", "\x1bOc", "\x1bOd",                 // rxvt Ctrl+arrows
  "\x1b[2$", "\x1b[11^", "\x1b[23@", "\x1b\x1b[A",        // rxvt modifiers, Alt+Up
  "\x1b[[A", "\x1b[[B", "\x1b[[C", "\x1b[[D", "\x1b[[E",  // Linux console F1 to F5
  "\x1b[28~", "\x1b[29~", "\x1b[34~",                     // VT220 Help, Do, F20
  "\x1b[97;5u", "\x1b[100u", "\x1b[32;2u", "\x1b[13;5u",  // kitty: Ctrl+a, d, Shift+Space, Ctrl+Return
  "\x1b[1;1:2A",                                          // kitty: Up, repeated
  "\x1bOp", "\x1bOl",                                     // keypad 0 and comma, application mode
  "\x1b" "a", "\x1b" "d", "\x1b ",                        // Alt+a, Alt+d, Alt+Space
  "\xc3\xa4", "\xe2\x82\xac", "\xf0\x9f\x98\x80",         // characters beyond ASCII
};
// clang-format on

class EscapeSequences : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Terminal, EscapeSequences,
                         ::testing::Values("", "c", "c ENTER*3", "c ENTER*3 SPACE SPACE",
                                           "c ENTER*16"),
                         [](const auto& instance) {
                           std::string name =
                               instance.param[0] == '\0' ? "UnitKey" : instance.param;
                           for (char& ch : name)
                             ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// The state is reached by a key script; the sequences are typed, and once the program has
// read them all, Ctrl+C ends the run and display memory must be that of the script alone.
TEST_P(EscapeSequences, TypedInEveryStateChangeNothing) {
  const std::string script = GetParam();
  const testing::TempDir out;
  PaneRun run(kPanel480, {"--keys", script, "--dump-memory", out.file("memory.bin")});
  ASSERT_TRUE(run.shows(script));
  for (const char* sequence : kTerminalSequences) run.tmux().send_bytes(sequence);
  ASSERT_TRUE(run.input_read());
  run.tmux().send_keys({"C-c"});
  ASSERT_EQ(run.status(), 130);
  const std::vector<std::uint8_t> expected =
      testing::run_headless(kPanel480, script).picture.memory();
  const std::string memory = file_text(out.file("memory.bin"));
  ASSERT_EQ(memory.size(), expected.size());
  int differing = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    differing += std::uint8_t(memory[i]) != expected[i];
  EXPECT_EQ(differing, 0) << "bytes of display memory changed by the sequences in the state of '"
                          << script << "'";
}

// The one whole run on the real clock, on the shorter cool-down of the 400-row display. The
// first round comes at the first tick after SPACE, which may be cut short, and each further
// one a whole tick later: the firing cannot be over sooner than 499 ticks after SPACE is sent.
TEST(TerminalRun, AWholeRunTakesItsTicksAndEndsAsTheHeadlessRunDoes) {
  constexpr auto kTick = std::chrono::nanoseconds(65536LL * 1'000'000'000 / 1193182);
  const testing::TempDir out;
  PaneRun run(kPanel400, {"--keys", "a ENTER*16", "--dump-memory", out.file("memory.bin")});
  ASSERT_TRUE(run.shows("a ENTER*16"));
  const std::string tty = run.tmux().format("#{pane_tty}");
  const auto space_sent = std::chrono::steady_clock::now();
  run.tmux().send_keys({"Space"});
  // 500 rounds, then the cool-down; the headless run goes on as long.
  ASSERT_TRUE(run.shows("a ENTER*16 SPACE +600", std::chrono::seconds(120)));
  const auto firing = std::chrono::steady_clock::now() - space_sent;
  EXPECT_GE(firing, 499 * kTick) << "the firing seen over "
                                 << std::chrono::duration<double>(firing).count()
                                 << " s after SPACE";

  // Two keys end the run. Had the sequence been two keys or more, the run would have ended
  // without reading the Return typed after it, which would wait in the terminal unread.
  run.tmux().send_bytes("\x1b[1;5A");
  ASSERT_TRUE(run.input_read());
  run.tmux().send_keys({"Enter"});
  EXPECT_EQ(run.status(), 0);
  EXPECT_EQ(testing::unread_input(tty), 0) << "one escape sequence ended the run";
  EXPECT_TRUE(run.terminal_as_found("after"));
  const std::vector<std::uint8_t> expected =
      testing::run_headless(kPanel400, "a ENTER*16 SPACE +600 x ENTER").picture.memory();
  const std::string memory = file_text(out.file("memory.bin"));
  EXPECT_TRUE(memory.size() == expected.size() &&
              std::equal(expected.begin(), expected.end(), memory.begin(),
                         [](std::uint8_t e, char m) { return e == std::uint8_t(m); }))
      << "display memory at the exit is not the headless run's";
}

struct WayOut {
  const char* name;
  int signal;    // 0: Ctrl+C typed
  int status;    // as the shell reports it
  bool outputs;  // the run ends as Ctrl+C ends it, its outputs written
};

void PrintTo(const WayOut& way, std::ostream* os) {
  *os << way.name;
}

class WaysOut : public ::testing::TestWithParam<WayOut> {};
INSTANTIATE_TEST_SUITE_P(Terminal, WaysOut,
                         ::testing::Values(WayOut{"CtrlC", 0, 130, true},
                                           WayOut{"SIGINT", SIGINT, 130, true},
                                           WayOut{"SIGTERM", SIGTERM, 143, true},
                                           WayOut{"SIGHUP", SIGHUP, 129, true},
                                           WayOut{"SIGQUIT", SIGQUIT, 131, false},
                                           WayOut{"SIGSEGV", SIGSEGV, 139, false},
                                           WayOut{"SIGABRT", SIGABRT, 134, false}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_P(WaysOut, LeaveTheTerminalAsItWasFound) {
  const WayOut way = GetParam();
  const testing::TempDir out;
  const std::string dump = out.file("memory.bin");
  PaneRun run(kPanel480, {"--frontend", "terminal", "--dump-memory", dump});
  ASSERT_TRUE(run.shows(""));
  ASSERT_TRUE(run.terminal_taken());
  if (way.signal == 0) {
    run.tmux().send_keys({"C-c"});
  } else {
    ASSERT_GT(run.pid(), 0);
    kill(run.pid(), way.signal);
  }
  EXPECT_EQ(run.status(), way.status);
  EXPECT_TRUE(run.terminal_as_found("after"));
  EXPECT_EQ(file_text(dump).size(), way.outputs ? kPanel480.dump_bytes : 0u);
}

// Each canvas, asked for by name inside tmux, leaves the pane as it was: tmux takes an image
// protocol's strings for the pane's title while they come, and gets its own back at the end.
class Canvases : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Terminal, Canvases,
                         ::testing::Values("braille", "symbols", "kitty", "sixel", "text"));

// The first picture is out: the clearing of the screen and a picture are thousands of bytes.
bool picture_written(int pid) {
  const std::string io = "/proc/" + std::to_string(pid) + "/io";
  return eventually([&] {
    const std::string text = file_text(io);
    const std::size_t at = text.find("wchar: ");
    return at != std::string::npos && std::atol(text.c_str() + at + 7) > 4000;
  });
}

TEST_P(Canvases, LeaveThePaneAsItWasFound) {
  PaneRun run(kPanel480, {"--frontend", "terminal", "--graphics", GetParam()});
  ASSERT_TRUE(run.terminal_taken());
  ASSERT_GT(run.pid(), 0);
  EXPECT_TRUE(picture_written(run.pid()));
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
  EXPECT_TRUE(run.terminal_as_found("after"));
}

// Left to choose in a pane too small for braille, the run asks tmux nothing: a kitty query
// would have become the pane's title while the run goes on.
TEST(TerminalRun, InsideTmuxTheTerminalIsAskedNothing) {
  PaneRun run(kPanel480, {"--frontend", "terminal"}, 200, 56);
  ASSERT_TRUE(run.terminal_taken());
  ASSERT_GT(run.pid(), 0);
  EXPECT_TRUE(picture_written(run.pid()));
  EXPECT_EQ(run.tmux().format("#{pane_title}"), PaneRun::kTitle);
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
}

// libchafa (and glib under it) is opened with its module for the canvas that uses it, and
// only for that one: braille, kitty and sixel map none of it.
TEST(TerminalRun, LibchafaIsOpenedOnlyForTheSymbols) {
  struct Case {
    const char* graphics;
    bool chafa;
  };
  const Case cases[] = {{"braille", false}, {"kitty", false}, {"symbols", true}, {"sixel", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graphics);
    const testing::TempDir dir;
    const Program shell{kPanel480.name, "sh", kPanel480.height, kPanel480.dump_bytes, false};
    PaneRun run(shell, {"-c", "LD_DEBUG=files LD_DEBUG_OUTPUT=" + quoted(dir.file("ld")) +
                                  " exec " + quoted(kPanel480.path) +
                                  " --frontend terminal --graphics " + c.graphics});
    ASSERT_TRUE(run.terminal_taken());
    ASSERT_GT(run.pid(), 0);
    EXPECT_TRUE(picture_written(run.pid()));
    run.tmux().send_keys({"C-c"});
    EXPECT_EQ(run.status(), 130);
    const std::string log = file_text(dir.file("ld." + std::to_string(run.pid())));
    ASSERT_NE(log.find("libpng"), std::string::npos) << "the loader said nothing";
    EXPECT_EQ(log.find("panel_chafa.so") != std::string::npos, c.chafa);
    EXPECT_EQ(log.find("libchafa") != std::string::npos, c.chafa);
    EXPECT_EQ(log.find("libglib") != std::string::npos, c.chafa);
  }
}

TEST(TerminalRun, CtrlZHandsTheTerminalBackAndTheShellsFgDrawsItAllAgain) {
  PaneRun run(kPanel480, {});
  ASSERT_TRUE(run.shows(""));
  run.tmux().send_keys({"b"});
  ASSERT_TRUE(run.shows("b"));
  run.tmux().send_keys({"C-z"});
  ASSERT_TRUE(eventually([&] { return run.exists("stopped"); })) << "the program did not stop";
  EXPECT_EQ(testing::process_state(run.pid()), 'T');
  EXPECT_TRUE(run.terminal_as_found("stopped"));

  std::ofstream(run.file("go")).put('\n');
  EXPECT_TRUE(run.terminal_taken());
  EXPECT_TRUE(run.shows("b"));
  run.tmux().send_keys({"Enter"});
  EXPECT_TRUE(run.shows("b ENTER"));
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
  EXPECT_TRUE(run.terminal_as_found("after"));
}

bool pane_says(TmuxSession& tmux, const std::vector<std::string>& lines) {
  const std::vector<std::u32string> pane = tmux.lines();
  for (const std::string& wanted : lines) {
    const std::u32string w = decode_utf8(wanted);
    bool found = false;
    for (const std::u32string& line : pane) found = found || line.find(w) != std::u32string::npos;
    if (!found) return false;
  }
  return true;
}

// Every canvas leaves a row under the picture for the keys of the moment, as braille does.
TEST_P(Canvases, ShowTheKeysOfTheMomentBelowThePicture) {
  PaneRun run(kPanel480, {"--frontend", "terminal", "--graphics", GetParam()});
  ASSERT_TRUE(run.terminal_taken());
  EXPECT_TRUE(eventually([&] { return pane_says(run.tmux(), {"a, b, c or d names the unit"}); }))
      << "no first hint";
  run.tmux().send_keys({"b"});
  EXPECT_TRUE(eventually([&] {
    return pane_says(run.tmux(), {"Enter takes a heading or an option"});
  })) << "the line does not follow the run";
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
}

TEST(TerminalRun, SmallPaneShowsTheSizesAndThePictureComesBackWhenLargeEnough) {
  // Braille asked for: left to choose, a small pane gets symbols.
  PaneRun run(kPanel480, {"--graphics", "braille"}, 200, 50);
  EXPECT_TRUE(eventually([&] {
    return pane_says(run.tmux(), {"The display needs 256 \u00d7 64 characters;",
                                  "this terminal has 200 \u00d7 50.",
                                  "Enlarge the window or make the font smaller,",
                                  "or run with --graphics text, which fits any terminal."});
  })) << "no message in a pane of 200 x 50";
  // The keys on the last row, and with them how to quit.
  EXPECT_TRUE(eventually([&] {
    const std::vector<std::u32string> lines = run.tmux().lines();
    return lines.size() >= 50 &&
           lines[49].find(U"a, b, c or d names the unit; Ctrl+C quits") != std::u32string::npos;
  })) << "no key line in a pane of 200 x 50";
  run.tmux().send_keys({"d"});  // the run goes on underneath
  ASSERT_TRUE(run.input_read());
  run.tmux().resize(300, 80);
  EXPECT_TRUE(run.shows("d"));
  run.tmux().resize(271, 67);  // drawn anew, centred in the new size
  EXPECT_TRUE(run.shows("d"));
  run.tmux().resize(120, 64);
  EXPECT_TRUE(
      eventually([&] { return pane_says(run.tmux(), {"this terminal has 120 \u00d7 64."}); }));
  run.tmux().send_keys({"Enter"});
  ASSERT_TRUE(run.input_read());
  run.tmux().resize(256, 64);
  EXPECT_TRUE(run.shows("d ENTER"));
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
}

// The line below the picture tells the keys the program takes now and how to quit, and follows
// the run; a pane with no row to spare shows the picture alone.
TEST(TerminalRun, TheLineBelowThePictureTellsTheKeysOfTheMoment) {
  PaneRun run(kPanel480, {}, 300, 80);
  const std::string naming = "a, b, c or d names the unit; Ctrl+C quits";
  const std::string walking =
      "Enter takes a heading or an option, Space shows the next option; Ctrl+C quits";
  const std::string firing = "Space starts and stops firing; Ctrl+C quits";
  EXPECT_TRUE(eventually([&] { return pane_says(run.tmux(), {naming}); })) << "no first hint";
  // Right below the picture's last row (row 8 + 64 of 80), centred.
  const std::vector<std::u32string> lines = run.tmux().lines();
  ASSERT_GT(lines.size(), 72u);
  EXPECT_EQ(lines[72].find(decode_utf8(naming)), (300 - naming.size()) / 2);
  run.tmux().send_keys({"c"});
  EXPECT_TRUE(eventually([&] { return pane_says(run.tmux(), {walking}); })) << "no walk keys";
  // In two halves, as the type-ahead holds 15 keys.
  const std::vector<std::string> half(8, "Enter");
  run.tmux().send_keys(half);
  ASSERT_TRUE(run.input_read());
  run.tmux().send_keys(half);
  EXPECT_TRUE(eventually([&] { return pane_says(run.tmux(), {firing}); })) << "no firing keys";
  EXPECT_TRUE(run.shows("c ENTER*16"));  // the picture is the program's alone
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
}

// A graphical session whose display is dead, in a terminal: the window cannot open, and the
// run goes on in the terminal after a one-line notice that stays once the terminal is back.
TEST(TerminalRun, ADeadDisplayFallsBackToTheTerminal) {
  const Program shell{kPanel480.name, "sh", kPanel480.height, kPanel480.dump_bytes, false};
  // The window is tried first, so SDL is loaded and given up: under the sanitizer its D-Bus
  // allocations would count as leaks of ours, as in the window tests.
  PaneRun run(shell, {"-c",
                      "DISPLAY=:4093 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                      "exec " +
                          quoted(kPanel480.path)});
  ASSERT_TRUE(run.terminal_taken());
  run.tmux().send_keys({"b"});
  const DumpPicture expected = testing::run_headless(kPanel480, "b").picture;
  EXPECT_TRUE(eventually([&] { return run.differing_from(expected) == 0; }));
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
  EXPECT_TRUE(eventually([&] {
    return pane_says(run.tmux(), {"panel480: no window (", "); running in the terminal instead"});
  })) << "no notice";
}

// Started with Ctrl+C, SIGQUIT and Ctrl+Z ignored (as under trap ''), the run keeps them
// ignored: a SIGQUIT does not end it, and once Ctrl+C is typed the dump is written before the
// terminal is handed back and the ignored signals are the shell's again.
TEST(TerminalRun, SignalsStartedIgnoredStayIgnoredAndTheDumpIsWritten) {
  const testing::TempDir out;
  const std::string dump = out.file("memory.bin");
  const Program shell{kPanel480.name, "sh", kPanel480.height, kPanel480.dump_bytes, false};
  PaneRun run(shell, {"-c", "trap '' INT QUIT TSTP; exec " + quoted(kPanel480.path) +
                                " --frontend terminal --dump-memory " + quoted(dump)});
  ASSERT_TRUE(run.terminal_taken());
  ASSERT_GT(run.pid(), 0);
  kill(run.pid(), SIGQUIT);
  kill(run.pid(), SIGINT);
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
  EXPECT_TRUE(run.terminal_as_found("after"));
  EXPECT_EQ(file_text(dump).size(), kPanel480.dump_bytes);
  EXPECT_EQ(out.entries(), std::vector<std::string>{"memory.bin"});
}

// The description asked for on standard output, the terminal the run draws on, waits until
// the terminal is handed back: written on the alternate screen, it would go with it.
TEST(TerminalRun, TheDescriptionForTheTerminalIsWrittenOnceItIsHandedBack) {
  PaneRun run(kPanel480, {"--frontend", "terminal", "--graphics", "braille", "--no-settings",
                          "--describe", "-"});
  ASSERT_TRUE(run.shows(""));
  run.tmux().send_keys({"C-c"});
  EXPECT_EQ(run.status(), 130);
  EXPECT_TRUE(run.terminal_as_found("after"));
  EXPECT_TRUE(eventually([&] {
    return pane_says(run.tmux(), {R"({"screen": "setup", "unit": null, "bands": [])"});
  })) << "no description on the shell's screen";
}

// An output that would go into the terminal the panel is drawn on, by any of its names, is
// refused before the run: a binary one would send its bytes into the terminal, one written
// as the run goes would mix with the picture.
TEST(TerminalRun, AnOutputIntoTheTerminalItselfIsRefused) {
  struct Case {
    const char* option;
    const char* target;  // for the shell: the terminal by one of its names
    const char* why;
  };
  // clang-format off
  const Case cases[] = {
    {"--screenshot",  "-",         "is binary"},
    {"--dump-memory", "/dev/tty",  "is binary"},
    {"--movie",       "\"$(tty)\"", "is binary"},
    {"--events",      "/dev/tty",  "is written during the run, among the picture"},
    {"--record",      "\"$(tty)\"", "is written during the run, among the picture"},
  };
  // clang-format on
  const Program shell{kPanel480.name, "sh", kPanel480.height, kPanel480.dump_bytes, false};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.target);
    PaneRun run(shell,
                {"-c", "exec " + quoted(kPanel480.path) + " --frontend terminal --no-settings " +
                           c.option + " " + c.target});
    EXPECT_EQ(run.status(), 2);
    EXPECT_TRUE(eventually([&] {
      return pane_says(run.tmux(),
                       {std::string(c.option) + " ",
                        std::string(c.why) + ", and goes to the terminal that draws the panel"});
    })) << "no refusal on the screen";
  }
}

}  // namespace
}  // namespace panel
