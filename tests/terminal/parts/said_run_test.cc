// The lines over whole runs in process, on a virtual clock: the program through the real-time
// services and the terminal host, display memory read back the moment each line is written,
// and every sentence held to that reading and to the stage the host was told. A walk typed on
// the keyboard is said as the same walk played from a script. Built once per variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/live_reading.h"
#include "operation/program_sequence.h"
#include "platform/key_script/key_script.h"
#include "platform/readout/reading_events.h"
#include "platform/realtime/realtime_run.h"
#include "platform/terminal/canvases/lines_canvas.h"
#include "platform/terminal/session/terminal_host.h"
#include "reading/screen_reader.h"
#include "tests/support/fake_terminal.h"

namespace panel {
namespace {

using std::chrono::milliseconds;
using testing::FakeTerminal;

// A line as it was written, with what display memory showed and the stage the host knew then.
struct Written {
  std::string text;
  ScreenReading reading;
  ProgramStage stage;
};

// The fake terminal, with a witness of every line written: display memory read there and then.
class WitnessedTerminal final : public TerminalPort {
 public:
  WitnessedTerminal(const Framebuffer& fb, std::vector<FakeTerminal::Sent> typed, bool keyboard)
      : fb_(fb), terminal_({80, 24}, std::move(typed)), keyboard_(keyboard) {}

  TerminalSize size() const override { return terminal_.size(); }
  void write_frame(std::string_view bytes) override {
    std::istringstream lines{std::string(bytes)};
    for (std::string line; std::getline(lines, line);) {
      written.push_back({line, read_screen(fb_), stage});
    }
  }
  bool read_input(std::string& bytes) override { return terminal_.read_input(bytes); }
  bool has_keyboard() const override { return keyboard_; }
  void wait(std::optional<HostClock::duration> timeout) override { terminal_.wait(timeout); }
  bool take_redraw() override { return false; }
  void suspend() override {}
  HostClock::time_point now() const { return terminal_.clock.now; }

  ProgramStage stage = ProgramStage::NamingUnit;
  std::vector<Written> written;

 private:
  const Framebuffer& fb_;
  FakeTerminal terminal_;
  bool keyboard_;
};

class WitnessedHost final : public TerminalHost {
 public:
  WitnessedHost(WitnessedTerminal& terminal, const ScreenView& screen,
                std::unique_ptr<TerminalCanvas> canvas)
      : TerminalHost(terminal, screen, std::move(canvas)), terminal_(terminal) {}
  HostClock::time_point now() const override { return terminal_.now(); }
  void stage_changed(ProgramStage stage) override {
    terminal_.stage = stage;
    TerminalHost::stage_changed(stage);
  }

 private:
  WitnessedTerminal& terminal_;
};

struct SaidRun {
  RunEnded ended;
  std::vector<Written> written;
};

// The program with --graphics lines: the script's keys first, then those typed (if any).
SaidRun said_run(const std::string& script, std::vector<FakeTerminal::Sent> typed = {}) {
  const auto fb = std::make_unique<Framebuffer>();
  LiveReading reading(*fb);
  auto canvas = std::make_unique<LinesCanvas>(reading);
  LinesCanvas& lines = *canvas;
  const bool keyboard = !typed.empty();
  WitnessedTerminal terminal(*fb, std::move(typed), keyboard);
  WitnessedHost host(terminal, framebuffer_view(*fb), std::move(canvas));
  auto keys = parse_key_script(script);
  EXPECT_TRUE(std::holds_alternative<KeyScript>(keys)) << script;
  RealtimeRun run;
  run.keys = std::get<KeyScript>(std::move(keys));
  run.clock_start = 0;
  run.observers = RunObservers({&lines});
  const RunEnded ended = run_realtime(host, run, [&fb](PcServices& pc) { run_program(pc, *fb); });
  return {ended, std::move(terminal.written)};
}

// What a sentence claims of the screen, checked against the reading and the stage it was said
// at. Each pattern is a kind of sentence; a sentence that no pattern takes is a fault too.
struct Claim {
  const char* pattern;
  std::function<bool(const std::smatch&, const Written&)> holds;
};

const std::map<std::string, std::size_t> kGroupNames{
    {"System mode", 0},    {"Weapon status", 1},    {"IFF status", 2},    {"Test routine", 3},
    {"Target profile", 4}, {"Spectral profile", 5}, {"Target select", 6},
};
const ScreenWords kWords = screen_words();

int option_named(std::size_t group, const std::string& word) {
  const auto& options = kWords.groups[group].options;
  for (std::size_t k = 0; k < options.size(); ++k) {
    if (options[k] == word) return static_cast<int>(k);
  }
  return kUnreadableOption;
}

// The group named, its heading as said (inverted or not), showing the option named.
bool group_shows(const Written& w, const std::string& name, BandShown heading,
                 std::optional<std::string> option) {
  const auto group = kGroupNames.find(name);
  if (w.reading.screen != ScreenShown::Setup || group == kGroupNames.end()) return false;
  const GroupShown& shown = w.reading.groups[group->second];
  const int wanted = option ? option_named(group->second, *option) : kNoOption;
  return shown.heading == heading && shown.option == wanted;
}

bool counters_are(const Written& w, const std::string& rounds, const std::string& time) {
  return w.reading.screen == ScreenShown::Status &&
         std::to_string(shown_rounds(w.reading)) == rounds && shown_time(w.reading) == time;
}

int quarters_named(const std::string& words) {
  const std::vector<std::string> names{"under a quarter", "a quarter", "half", "three quarters",
                                       "full"};
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (words == names[k] || words == "over " + names[k]) return static_cast<int>(k);
  }
  return -1;
}

int quarters_of(int rows) {
  return std::min(4, rows * 4 / kWords.bar_rows);
}

const std::vector<Claim>& claims() {
  static const std::vector<Claim> all{
      {R"(Set-up screen, MP 701-E, REMOTE SENTRY WEAPON SYSTEM\.)",
       [](const std::smatch&, const Written& w) { return w.reading.screen == ScreenShown::Setup; }},
      {R"(Unit ([A-D])( named)?\.)",
       [](const std::smatch& m, const Written& w) { return w.reading.unit == m.str(1)[0]; }},
      {R"(No unit named yet\.)",
       [](const std::smatch&, const Written& w) {
         return w.reading.screen == ScreenShown::Setup && w.reading.unit == kNoUnit;
       }},
      {R"((.+), options (.+)\.)",
       [](const std::smatch& m, const Written& w) {
         const auto group = kGroupNames.find(m.str(1));
         if (group == kGroupNames.end()) return false;
         const GroupShown& shown = w.reading.groups[group->second];
         // Every option in screen order, the one the screen inverts marked.
         std::string listed;
         const auto& options = kWords.groups[group->second].options;
         for (std::size_t k = 0; k < options.size(); ++k) {
           listed += (k == 0 ? "" : k + 1 == options.size() ? " or " : ", ") + options[k];
           if (shown.option == static_cast<int>(k)) listed += " (marked)";
         }
         return shown.heading == BandShown::Inverted && listed == m.str(2);
       }},
      {R"((.+) waits for Enter\.)",
       [](const std::smatch& m, const Written& w) {
         return group_shows(w, m.str(1), BandShown::Inverted, std::nullopt);
       }},
      {R"((.+) stays ([A-Z -]+)\.)",
       [](const std::smatch& m, const Written& w) {
         return group_shows(w, m.str(1), BandShown::Inverted, m.str(2));
       }},
      {R"((.+) set to ([A-Z -]+)\.)",
       [](const std::smatch& m, const Written& w) {
         return group_shows(w, m.str(1), BandShown::Plain, m.str(2));
       }},
      {R"(Status screen: (\d+) rounds, ([\d.]+) seconds\.)",
       [](const std::smatch& m, const Written& w) { return counters_are(w, m.str(1), m.str(2)); }},
      {R"(Firing: (\d+) rounds, ([\d.]+) seconds\.)",
       [](const std::smatch& m, const Written& w) {
         return counters_are(w, m.str(1), m.str(2)) && firing_shown(w.reading);
       }},
      {R"(Stopped: (\d+) rounds, ([\d.]+) seconds\.)",
       [](const std::smatch& m, const Written& w) {
         return counters_are(w, m.str(1), m.str(2)) && w.reading.range_rows == 0;
       }},
      {R"(Out of rounds: 0 rounds, 0\.00 seconds\.)",
       [](const std::smatch&, const Written& w) { return out_of_rounds(w.reading); }},
      {R"((.+): ([A-Z -]+)\.)",
       [](const std::smatch& m, const Written& w) {
         return group_shows(w, m.str(1), BandShown::Inverted, m.str(2));
       }},
      {R"(Firing\.|Still firing\.)",
       [](const std::smatch&, const Written& w) { return firing_shown(w.reading); }},
      {R"(Not firing\.)",
       [](const std::smatch&, const Written& w) {
         return w.reading.screen == ScreenShown::Status && !firing_shown(w.reading);
       }},
      {R"(Temp (under a quarter|over a quarter|over half|over three quarters|full)\.)",
       [](const std::smatch& m, const Written& w) {
         return quarters_of(w.reading.temp_rows) == quarters_named(m.str(1));
       }},
      {R"(R\(M\) (under a quarter|over a quarter|over half|over three quarters|full)\.)",
       [](const std::smatch& m, const Written& w) {
         return quarters_of(w.reading.range_rows) == quarters_named(m.str(1));
       }},
      {R"(Temp rises past (a quarter|half|three quarters)\.)",
       [](const std::smatch& m, const Written& w) {
         return quarters_of(w.reading.temp_rows) == quarters_named(m.str(1));
       }},
      {R"(Temp falls below (a quarter|half|three quarters)\.)",
       [](const std::smatch& m, const Written& w) {
         return quarters_of(w.reading.temp_rows) == quarters_named(m.str(1)) - 1;
       }},
      {R"(CRITICAL\.)",
       [](const std::smatch&, const Written& w) {
         return w.reading.warning == WarningShown::Shown ||
                w.reading.warning == WarningShown::Inverted;
       }},
      {R"(Keys: (.+?)(; Ctrl\+C quits)?\.)",
       [](const std::smatch& m, const Written& w) { return m.str(1) == stage_keys(w.stage); }},
      // Cooled: rows 158 to 227, the row that heating lit first still lit.
      {R"(The Temp bar has cooled\.)",
       [](const std::smatch&, const Written& w) {
         return w.stage == ProgramStage::Ending && w.reading.temp_rows == 70;
       }},
      {R"(One more key ends the run\.)",
       [](const std::smatch&, const Written& w) {
         return w.stage == ProgramStage::Ending && out_of_rounds(w.reading);
       }},
      {R"(The screen is blank\.)",
       [](const std::smatch&, const Written& w) { return w.reading.screen == ScreenShown::Blank; }},
      {R"(The run is over\.)", [](const std::smatch&, const Written&) { return true; }},
  };
  return all;
}

// Each sentence true of the screen it was said over; the first that is not, with its place.
std::string first_untrue(const std::vector<Written>& written) {
  for (std::size_t k = 0; k < written.size(); ++k) {
    const Written& w = written[k];
    bool taken = false;
    for (const Claim& claim : claims()) {
      std::smatch m;
      if (!std::regex_match(w.text, m, std::regex(claim.pattern))) continue;
      taken = true;
      if (!claim.holds(m, w)) return "line " + std::to_string(k) + " untrue: " + w.text;
      break;
    }
    if (!taken) return "line " + std::to_string(k) + " of no known kind: " + w.text;
  }
  return "";
}

std::vector<std::string> texts(const std::vector<Written>& written) {
  std::vector<std::string> out;
  for (const Written& w : written) out.push_back(w.text);
  return out;
}

bool says(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A key of each kind that changes nothing, a walk with a change of mind, two bursts and the end.
constexpr const char* kWholeRun =
    "x c SPACE ENTER SPACE ENTER ENTER SPACE ENTER ENTER*10 ENTER SPACE ENTER SPACE ENTER "
    "SPACE +60 SPACE x +30 SPACE x +900 x y";

TEST(SaidRun, EverySentenceOfAWholeRunIsTrueOfTheScreenItWasSaidOver) {
  const SaidRun run = said_run(kWholeRun);
  EXPECT_TRUE(run.ended.by_program);
  EXPECT_EQ(first_untrue(run.written), "");
  const std::vector<std::string> lines = texts(run.written);
  for (const char* line : {
           "Keys: a, b, c or d names the unit; Ctrl+C quits.",
           "No unit named yet.",
           "System mode waits for Enter.",
           "Weapon status stays SAFE.",
           "Weapon status, options SAFE (marked) or ARMED.",
           "Not firing.",
           "Still firing.",
           "Temp rises past half.",
           "Temp over three quarters.",
           "CRITICAL.",
           "Keys: the Temp bar cools down before any key is read.",
           "Temp falls below half.",
           "Keys: any two keys end the run.",
           "One more key ends the run.",
       }) {
    EXPECT_TRUE(says(lines, line)) << line;
  }
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "The screen is blank.");
  EXPECT_EQ(lines.back(), "The run is over.");
  // Each group entered once, WEAPON STATUS twice.
  for (const auto& [name, group] : kGroupNames) {
    const std::string opening = name + ", options ";
    const auto entered = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(opening);
    });
    EXPECT_EQ(entered, group == 1 ? 2 : 1) << name;
  }
  // The counters while firing every 55 ticks at most: a round a tick.
  int last = -1;
  for (const std::string& line : lines) {
    if (line.starts_with("Stopped: ")) last = -1;  // the next burst's start is said at once
    if (!line.starts_with("Firing: ")) continue;
    const int rounds = std::stoi(line.substr(8));
    if (last >= 0 && rounds < last) {
      EXPECT_GE(last - rounds, 55) << line;
    }
    last = rounds;
  }
}

// The same walk from the keyboard, a key every 200 ms, and from a script that plays as fast as
// the program takes it: said alike, step by step; the run ended with Ctrl+C once it stands.
TEST(SaidRun, AWalkPlayedFromAScriptIsSaidAsTheSameWalkTyped) {
  const std::string walk =
      "x c SPACE ENTER SPACE ENTER ENTER SPACE ENTER ENTER*10 ENTER SPACE ENTER SPACE ENTER";
  // The walk's keys as the keyboard sends them, a key every 200 ms.
  std::vector<FakeTerminal::Sent> typed;
  std::istringstream tokens(walk);
  for (std::string token; tokens >> token;) {
    const std::size_t star = token.find('*');
    const int times = star == std::string::npos ? 1 : std::stoi(token.substr(star + 1));
    const std::string key = token.substr(0, star);
    const std::string bytes = key == "ENTER" ? "\r" : key == "SPACE" ? " " : key;
    for (int k = 0; k < times; ++k) {
      typed.push_back({milliseconds{200 * static_cast<int>(typed.size() + 1)}, bytes});
    }
  }
  const FakeTerminal::Sent ctrl_c{milliseconds{20000}, "\x03"};
  typed.push_back(ctrl_c);
  const SaidRun by_hand = said_run("", typed);
  const SaidRun scripted = said_run(walk, {ctrl_c});
  EXPECT_EQ(by_hand.ended.exit_code, 130);
  EXPECT_EQ(scripted.ended.exit_code, 130);
  EXPECT_EQ(first_untrue(scripted.written), "");
  EXPECT_EQ(texts(scripted.written), texts(by_hand.written));
  EXPECT_TRUE(says(texts(scripted.written), "Weapon status: ARMED."));
}

// No keyboard and a script played out: the run ends where a headless one would, said so.
TEST(SaidRun, WithoutAKeyboardTheRunEndsWhenTheScriptIsOver) {
  const SaidRun run = said_run("c ENTER");
  EXPECT_FALSE(run.ended.by_program);
  EXPECT_EQ(run.ended.exit_code, 0);
  const std::vector<std::string> lines = texts(run.written);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "The run is over.");
  EXPECT_TRUE(says(lines, "System mode: AUTO-REMOTE."));
}

}  // namespace
}  // namespace panel
