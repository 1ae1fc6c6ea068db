// The text canvas in a tmux pane of 80 x 24, a whole run typed into it step by step: at each
// step the pane shows what the headless run of the same keys reads, laid out by the same
// layout; firing, the counters are those of the headless replay of the recorded keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/framebuffer.h"
#include "platform/terminal/canvases/text_panel.h"
#include "reading/screen_reader.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"

namespace panel {
namespace {

using testing::eventually;

constexpr int kColumns = 80;
constexpr int kRows = 24;

// What the headless run of the keys (a script, or a file of them) leaves, read back.
ScreenReading headless_reading(const testing::TempDir& dir, const std::vector<std::string>& keys) {
  const std::string dump = dir.file("headless.bin");
  std::vector<std::string> argv{PANEL480_PATH, "--frontend", "headless", "--dump-memory", dump};
  argv.insert(argv.end(), keys.begin(), keys.end());
  const testing::Finished run = testing::run_to_end(argv);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string bytes = testing::file_text(dump);
  const auto fb = std::make_unique<Framebuffer>();
  std::copy_n(bytes.begin(), std::min(bytes.size(), fb->memory().size()), fb->memory().begin());
  return read_screen(*fb);
}

std::u32string wide(const std::string& utf8) {
  TextGrid one(static_cast<int>(utf8.size()), 1);
  one.text(0, 0, utf8);
  std::u32string out;
  for (int c = 0; c < one.columns(); ++c) out += one.at(c, 0).ch;
  out.erase(out.find_last_not_of(U' ') + 1);
  return out;
}

// The pane's rows above the keys' line as the layout has them, each cut to its first columns.
std::vector<std::u32string> laid_out(const ScreenReading& reading, int columns) {
  const TextGrid g = lay_out_panel(reading, screen_words(), kColumns, kRows - 1);
  std::vector<std::u32string> lines;
  for (int row = 0; row < g.rows(); ++row)
    lines.push_back(wide(g.line(row)).substr(0, static_cast<std::size_t>(columns)));
  for (std::u32string& line : lines) line.erase(line.find_last_not_of(U' ') + 1);
  return lines;
}

std::vector<std::u32string> pane_rows(const testing::TmuxSession& pane, int columns) {
  std::vector<std::u32string> lines = pane.lines();
  lines.resize(kRows - 1);
  for (std::u32string& line : lines) {
    line = line.substr(0, static_cast<std::size_t>(columns));
    line.erase(line.find_last_not_of(U' ') + 1);
  }
  return lines;
}

std::string narrow(const std::vector<std::u32string>& lines) {
  std::string out;
  for (const std::u32string& line : lines) {
    for (const char32_t c : line) out += c < 0x80 ? static_cast<char>(c) : '#';
    out += '\n';
  }
  return out;
}

class TextPane {
 public:
  explicit TextPane(const std::vector<std::string>& more) {
    // The shell stays when the program has ended, and says how it ended.
    std::string command = "unset DISPLAY WAYLAND_DISPLAY; " + testing::quoted(PANEL480_PATH) +
                          " --frontend terminal --record " + testing::quoted(recording());
    for (const std::string& m : more) command += " " + testing::quoted(m);
    command += "; echo \"ended $?\"; exec sleep 600";
    pane_.emplace(dir_.file("tmux.socket"), kColumns, kRows,
                  std::vector<std::string>{"sh", "-c", command});
  }
  testing::TmuxSession& tmux() { return *pane_; }
  const testing::TempDir& dir() const { return dir_; }
  std::string recording() const { return dir_.file("run.keys"); }

  // Waits until the pane's first columns show the layout of reading.
  ::testing::AssertionResult shows(const ScreenReading& reading, int columns = kColumns) {
    const std::vector<std::u32string> want = laid_out(reading, columns);
    std::vector<std::u32string> seen;
    if (eventually([&] { return (seen = pane_rows(*pane_, columns)) == want; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the pane:\n"
                                         << narrow(seen) << "expected:\n"
                                         << narrow(want);
  }
  // Text in reverse video, as tmux's capture with its attributes shows it.
  bool says_inverted(const std::string& text) {
    const std::string inverse = "\x1b[7m";
    return eventually([&] {
      const std::string seen = pane_->text_with_colors();
      const std::size_t at = seen.find(text);
      const std::size_t on = seen.rfind(inverse, at);
      return at != std::string::npos && on != std::string::npos &&
             seen.substr(on + inverse.size(), at - on - inverse.size()).find_first_not_of(' ') ==
                 std::string::npos;
    });
  }
  bool says(const std::string& text) {
    return eventually([&] { return pane_->text().find(text) != std::string::npos; });
  }
  // How many times the recording holds key: a line each, after its pause if it has one.
  int recorded(const std::string& key) const {
    std::istringstream lines(testing::file_text(recording()));
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
      const std::size_t word = line.starts_with('+') ? line.find(' ') + 1 : 0;
      n += word > 0 || !line.starts_with('+') ? line.substr(word) == key : 0;
    }
    return n;
  }
  // The run so far replayed headless from its recording.
  ScreenReading replayed() {
    const std::string copy = dir_.file("so-far.keys");
    std::ofstream(copy) << testing::file_text(recording());
    return headless_reading(dir_, {"--keys-file", copy});
  }

 private:
  testing::TempDir dir_;
  std::optional<testing::TmuxSession> pane_;
};

TEST(TextRun, AWholeRunTypedStepByStepReadsAsTheHeadlessRun) {
  TextPane pane({"--graphics", "text"});
  const testing::TempDir& dir = pane.dir();
  ASSERT_TRUE(pane.shows(headless_reading(dir, {"--keys", ""})));
  EXPECT_TRUE(pane.says("REMOTE SENTRY WEAPON SYSTEM"));
  std::string keys = "a";
  pane.tmux().send_keys({"a"});
  ASSERT_TRUE(pane.shows(headless_reading(dir, {"--keys", keys})));
  for (int i = 1; i <= 16; ++i) {
    keys += " ENTER";
    pane.tmux().send_keys({"Enter"});
    ASSERT_TRUE(pane.shows(headless_reading(dir, {"--keys", keys}))) << "after ENTER " << i;
    if (i == 15) {
      EXPECT_TRUE(pane.says_inverted("ARMED")) << "ARMED shown, in reverse video";
    }
  }
  // Armed: the status screen; before that, the last set-up picture had ARMED in reverse video.
  ASSERT_TRUE(pane.says("Remaining"));

  // A burst, stopped: the counters as the replay of the keys taken so far has them. The
  // gauges are left out, as Temp cools on while the replay ends at the stop.
  const int counters_columns = 60;
  const std::vector<std::u32string> idle = pane_rows(pane.tmux(), counters_columns);
  pane.tmux().send_keys({"Space"});
  ASSERT_TRUE(eventually([&] { return pane_rows(pane.tmux(), counters_columns) != idle; }))
      << "the counters never moved";
  pane.tmux().send_keys({"Space"});
  ASSERT_TRUE(eventually([&] { return pane.recorded("SPACE") == 2; }));
  const ScreenReading stopped = pane.replayed();
  EXPECT_LT(shown_rounds(stopped), 500);
  EXPECT_TRUE(pane.shows(stopped, counters_columns));

  // On into the warning: CRITICAL once fewer than 50 rounds remain.
  pane.tmux().send_keys({"Space"});
  ASSERT_TRUE(pane.says("CRITICAL"));
  pane.tmux().send_keys({"Space"});
  ASSERT_TRUE(eventually([&] { return pane.recorded("SPACE") == 4; }));
  const ScreenReading warned = pane.replayed();
  EXPECT_LT(shown_rounds(warned), 50);
  EXPECT_NE(warned.warning, WarningShown::None);
  EXPECT_TRUE(pane.shows(warned, counters_columns));

  // Fired out, two keys end the run, and the pane is the shell's again.
  pane.tmux().send_keys({"Space"});
  ScreenReading out_of_rounds = warned;
  out_of_rounds.rounds_cells = {'0', '0', '0'};
  out_of_rounds.time_cells = {' ', '0', '0', '0'};
  out_of_rounds.warning = WarningShown::Inverted;
  ASSERT_TRUE(pane.shows(out_of_rounds, counters_columns));
  pane.tmux().send_keys({"x"});
  pane.tmux().send_keys({"y"});
  EXPECT_TRUE(pane.says("ended 0"));
  EXPECT_EQ(pane.tmux().text().find("MP 701-E"), std::string::npos) << "the panel stayed";
}

TEST(TextRun, AutoTakesTextInAnOrdinaryTmuxPane) {
  TextPane pane({"--keys", "b ENTER"});
  EXPECT_TRUE(pane.shows(headless_reading(pane.dir(), {"--keys", "b ENTER"})));
}

}  // namespace
}  // namespace panel
