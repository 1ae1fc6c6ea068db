// What the screen says, from the programs as processes: --describe at the end of a headless run
// and the lines of --events, in both programs alike.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/json_check.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

struct Program {
  const char* name;
  const char* path;
};

const Program kPrograms[] = {{"panel400", PANEL400_PATH}, {"panel480", PANEL480_PATH}};

void PrintTo(const Program& program, std::ostream* os) {
  *os << program.name;
}

class ScreenReadingCli : public ::testing::TestWithParam<Program> {
 protected:
  testing::Finished headless(const std::vector<std::string>& args) {
    std::vector<std::string> argv{GetParam().path, "--frontend", "headless"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing::run_to_end(argv, {"DISPLAY", "WAYLAND_DISPLAY"});
  }
  const testing::TempDir dir;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_P(ScreenReadingCli, DescribeSaysWhatTheEndOfTheRunShows) {
  struct Case {
    const char* keys;
    std::string json;
  };
  // clang-format off
  const Case cases[] = {
      // 300 rounds fired, Temp at its limit (rows 101 to 227), R(M) topped at the first
      // start's row 137.
      {"a ENTER*16 SPACE +300",
       R"({"screen": "status", "unit": "A", "rounds": 200, "time": "13.33", "rounds_cells": "200", )"
       R"("time_cells": "13.33", "temp": 127, "range": 91, "warning": "none", "unreadable": []})"},
      // Stopped at the heading of IFF STATUS: the choices so far stay inverted.
      {"c ENTER SPACE ENTER ENTER ENTER",
       R"({"screen": "setup", "unit": "C", "bands": [)"
       R"({"group": 1, "option": 2, "heading": "SYSTEM MODE", "choice": "MAN-OVERRIDE"}, )"
       R"({"group": 2, "option": 1, "heading": "WEAPON STATUS", "choice": "SAFE"}, )"
       R"({"group": 3, "heading": "IFF STATUS"}], "unreadable": []})"},
      {"", R"({"screen": "setup", "unit": null, "bands": [], "unreadable": []})"},
      {"b ENTER*16 SPACE +501 x y", R"({"screen": "blank", "unit": null, "unreadable": []})"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const testing::Finished run = headless({"--keys", c.keys, "--describe", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.json + "\n");
  }
  // A file, written as the other outputs are.
  const std::string path = dir.file("said.json");
  const testing::Finished run = headless({"--keys", "d", "--describe", path});
  EXPECT_EQ(run.status, 0) << run.err;
  // The walk has begun: the first heading is inverted.
  EXPECT_EQ(
      testing::file_text(path),
      R"({"screen": "setup", "unit": "D", "bands": [{"group": 1, "heading": "SYSTEM MODE"}], )"
      R"("unreadable": []})"
      "\n");
  const testing::Finished same =
      headless({"--keys", "d", "--describe", path, "--dump-memory", path});
  EXPECT_EQ(same.status, 2);
  EXPECT_NE(same.err.find("are the same file"), std::string::npos) << same.err;
}

// Two bursts, then the script runs out: each burst starts and stops once, the counters move
// only between, and the end comes last.
TEST_P(ScreenReadingCli, EventsTellEachChangeInTheOrderOfTheRun) {
  const testing::Finished run =
      headless({"--keys", "a ENTER*16 SPACE +40 SPACE +20 SPACE +30 SPACE +10", "--events", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_GE(lines.size(), 4U);
  EXPECT_EQ(lines.front(), R"({"tick": 0, "event": "screen", "screen": "setup"})");
  EXPECT_EQ(lines[1], R"({"tick": 0, "event": "unit", "unit": "A"})");
  // The bands in the screen's words: the weapon armed, the last step of the walk.
  EXPECT_NE(run.out.find(R"({"tick": 0, "event": "band", "group": 2, "option": 2, )"
                         R"("heading": "WEAPON STATUS", "choice": "ARMED", "inverted": true})"),
            std::string::npos)
      << run.out;
  // The run ends at the first poll after the script's last pause, at tick 100 or later.
  ASSERT_TRUE(lines.back().ends_with(R"(, "event": "end"})")) << lines.back();
  EXPECT_GE(std::stol(lines.back().substr(9)), 100);
  std::vector<std::string> firing;
  int counters_while_idle = 0;
  bool fires = false;
  long last_tick = 0;
  for (const std::string& line : lines) {
    const long tick = std::stol(line.substr(line.find(' ') + 1));
    EXPECT_GE(tick, last_tick) << line;
    last_tick = tick;
    if (line.find(R"("event": "firing")") != std::string::npos) {
      fires = line.find("true") != std::string::npos;
      firing.push_back(line);
    }
    const bool counter = line.find(R"("event": "counters")") != std::string::npos;
    if (counter && !fires && line.find(R"("rounds": 500)") == std::string::npos) {
      ++counters_while_idle;
    }
  }
  const std::vector<std::string> bursts = {
      R"({"tick": 0, "event": "firing", "firing": true})",
      R"({"tick": 40, "event": "firing", "firing": false})",
      R"({"tick": 60, "event": "firing", "firing": true})",
      R"({"tick": 90, "event": "firing", "firing": false})",
  };
  EXPECT_EQ(firing, bursts);
  EXPECT_EQ(counters_while_idle, 0);
  EXPECT_NE(run.out.find(R"({"tick": 90, "event": "counters", "rounds": 430, "time": "28.66"})"),
            std::string::npos)
      << run.out;
}

// The events and the description read one reading of the run: each says what it says alone.
TEST_P(ScreenReadingCli, EventsAndTheDescriptionOfOneRunSayWhatEachSaysAlone) {
  const std::string keys = "a ENTER*16 SPACE +40 SPACE +20";
  const testing::Finished events = headless({"--keys", keys, "--events", "-"});
  const testing::Finished described = headless({"--keys", keys, "--describe", "-"});
  ASSERT_EQ(events.status, 0) << events.err;
  ASSERT_EQ(described.status, 0) << described.err;
  const testing::Finished both = headless(
      {"--keys", keys, "--events", dir.file("events"), "--describe", dir.file("said.json")});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(testing::file_text(dir.file("events")), events.out);
  EXPECT_EQ(testing::file_text(dir.file("said.json")), described.out);
}

// The warning goes up at 50 rounds and each flash is a line of its own; fired out, the burst
// stops with the last round, though the R(M) bar stays, and the counters' 000 for a tick as
// the hundreds run out is no stop.
TEST_P(ScreenReadingCli, EventsTellTheWarningEachFlashAndTheLastRound) {
  const testing::Finished run = headless({"--keys", "a ENTER*16 SPACE +501", "--events", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> warnings;
  std::vector<std::string> firing;
  for (const std::string& line : lines_of(run.out)) {
    if (line.find(R"("event": "warning")") != std::string::npos) warnings.push_back(line);
    if (line.find(R"("event": "firing")") != std::string::npos) firing.push_back(line);
  }
  // Shown at 50 rounds (tick 450); the flashes every fourth step from 46 rounds down.
  ASSERT_GE(warnings.size(), 3U) << run.out;
  EXPECT_EQ(warnings[0], R"({"tick": 450, "event": "warning", "warning": "shown"})");
  EXPECT_EQ(warnings[1], R"({"tick": 454, "event": "warning", "warning": "inverted"})");
  EXPECT_EQ(warnings[2], R"({"tick": 458, "event": "warning", "warning": "shown"})");
  const std::vector<std::string> one_burst = {
      R"({"tick": 0, "event": "firing", "firing": true})",
      R"({"tick": 500, "event": "firing", "firing": false})",
  };
  EXPECT_EQ(firing, one_burst);
  EXPECT_NE(run.out.find(R"({"tick": 400, "event": "counters", "rounds": 0, "time": "6.66"})"),
            std::string::npos)
      << "the 000 of a tick as the hundreds run out";
}

// A write that fails (here a file-size limit, as a full disk would) leaves the events whole: every
// line that is there reads as JSON, and the file ends where a line does. The limits cut the
// run's 8 KB of events at several places in their lines.
TEST_P(ScreenReadingCli, EventsCutShortByAFailedWriteEndInAWholeLine) {
  ASSERT_FALSE(testing::is_json(R"({"tick": 0, "event": "scr)")) << "the check sees half a line";
  for (const int kib : {1, 2, 5}) {
    SCOPED_TRACE(std::to_string(kib) + " KiB");
    const std::string events = dir.file("events.jsonl");
    // The limit is the program's alone: what it says goes through a pipe, which has none.
    const std::string command =
        "ulimit -f " + std::to_string(kib) + "; exec " + testing::quoted(GetParam().path) +
        " --frontend headless --keys 'a ENTER*16 SPACE +100' --events " + testing::quoted(events);
    const testing::Finished run =
        testing::run_to_end({"bash", "-c", "set -o pipefail; (" + command + ") 2>&1 | cat >&2"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err,
              std::string(GetParam().name) + ": cannot write " + events + ": File too large\n");
    const std::string text = testing::file_text(events);
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), static_cast<std::size_t>(kib) * 1024);
    EXPECT_EQ(text.back(), '\n');
    for (const std::string& line : lines_of(text)) EXPECT_TRUE(testing::is_json(line)) << line;
  }
}

// A FIFO with no reader would hold the run before it starts, saying nothing: it is refused at
// once, as the recording's is.
TEST_P(ScreenReadingCli, EventsToAFifoNoOneReadsAreRefusedAtOnce) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const testing::Finished run =
      testing::run_to_end({GetParam().path, "--frontend", "headless", "--keys", "a", "--events",
                           fifo, "--dump-memory", dir.file("memory.bin")},
                          {}, std::chrono::seconds(10));
  EXPECT_EQ(run.status, 2) << "still waiting: " << run.err;
  EXPECT_EQ(run.err, std::string(GetParam().name) + ": cannot write " + fifo +
                         ": no one reads the FIFO yet (start its reader first)\nTry '" +
                         GetParam().name + " --help'.\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"fifo"});
}

TEST_P(ScreenReadingCli, EventsToStandardOutputAreRefusedInTheTerminal) {
  std::vector<std::string> argv{GetParam().path, "--frontend", "terminal", "--events", "-"};
  const testing::Finished run = testing::run_to_end(argv, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--events - is written during the run, among the picture, and goes to "
                         "the terminal that draws the panel"),
            std::string::npos)
      << run.err;
}

// The shell example of docs/reading.md, as it stands there, with the program built here.
TEST(ScreenReadingDocs, TheEventsExamplePlaysOnceABurst) {
  const std::string doc = testing::file_text(std::string(PANEL_DOCS_DIR) + "/reading.md");
  const std::size_t marker = doc.find("<!-- events example -->\n");
  ASSERT_NE(marker, std::string::npos);
  std::string script;
  std::istringstream lines(doc.substr(marker));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.starts_with("    ")) script += line.substr(4) + "\n";
  const std::string bin =
      std::string(PANEL480_PATH).substr(0, std::string(PANEL480_PATH).rfind('/'));
  const testing::Finished run =
      testing::run_to_end({"sh", "-c", "PATH=" + testing::quoted(bin) + ":$PATH\n" + script});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "burst starts\nburst stops\nburst starts\nburst stops\n") << script;
}

INSTANTIATE_TEST_SUITE_P(Programs, ScreenReadingCli, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& p) { return p.param.name; });

}  // namespace
}  // namespace panel
