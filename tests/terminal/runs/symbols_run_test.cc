// The real programs in tmux panes of ordinary sizes, in libchafa's symbols: what the pane
// shows, cell for cell, is what the same libchafa settings make of the headless picture of
// the same keys at that size, step by step while firing; and nothing is written while the
// picture stays the same.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/canvases/symbol_picture.h"
#include "tests/support/eventually.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"

namespace panel {
namespace {

using panel::testing::quoted;

using testing::DumpPicture;
using testing::kPanel400;
using testing::kPanel480;
using testing::Program;

using testing::eventually;

ScreenView view_of(const DumpPicture& picture) {
  ScreenView view{picture.memory(), 640, picture.height(), {}};
  for (int y = 0; y < picture.height(); ++y) view.row_offsets.push_back(picture.row_offset(y));
  return view;
}

using PaneLines = std::vector<std::u32string>;

// The pane as capture-pane gives it, with the symbols libchafa makes of picture at this size.
PaneLines expected_pane(const DumpPicture& picture, int columns, int rows,
                        std::string_view symbols) {
  const ScreenView screen = view_of(picture);
  const PictureRegion region = region_of(View::Panel, 640, picture.height());
  const CellFit fit = fit_cells(region, columns, rows - 1, {1, 2});
  SymbolPicture same(region, Phosphor::White, symbols, fit.columns, fit.rows);
  const std::vector<char32_t>& cells = same.draw(screen);
  PaneLines lines(static_cast<std::size_t>(rows), std::u32string(std::size_t(columns), U' '));
  for (int row = 0; row < fit.rows; ++row) {
    for (int column = 0; column < fit.columns; ++column) {
      lines[std::size_t(fit.origin.row + row)][std::size_t(fit.origin.column + column)] =
          cells[std::size_t(row * fit.columns + column)];
    }
  }
  for (std::u32string& line : lines) line.erase(line.find_last_not_of(U' ') + 1);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

PaneLines trimmed(PaneLines lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

int differing_cells(const PaneLines& a, const PaneLines& b) {
  int n = 0;
  for (std::size_t row = 0; row < std::max(a.size(), b.size()); ++row) {
    const std::u32string x = row < a.size() ? a[row] : U"";
    const std::u32string y = row < b.size() ? b[row] : U"";
    for (std::size_t k = 0; k < std::max(x.size(), y.size()); ++k) {
      n += (k < x.size() ? x[k] : U' ') != (k < y.size() ? y[k] : U' ');
    }
  }
  return n;
}

std::string text_of(const PaneLines& lines) {
  std::string text;
  for (const std::u32string& line : lines) {
    for (const char32_t c : line) text += c == U' ' ? ' ' : c >= 0x2800 && c < 0x2900 ? ':' : '#';
    text += '\n';
  }
  return text;
}

// The program alone in a pane of columns × rows, without a locale.
class SymbolsPane {
 public:
  SymbolsPane(const Program& program, int columns, int rows, const std::vector<std::string>& args)
      : program_(program), columns_(columns), rows_(rows) {
    std::string command = "unset LANG LANGUAGE LC_ALL LC_CTYPE; echo $$ > " +
                          quoted(dir_.file("pid")) + "; exec " + quoted(program.path);
    for (const std::string& a : args) command += " " + quoted(a);
    tmux_.emplace(dir_.file("tmux.socket"), columns, rows,
                  std::vector<std::string>{"sh", "-c", command});
  }

  testing::TmuxSession& tmux() { return *tmux_; }

  // The pane without the row under the picture, where the keys of the moment are told.
  PaneLines picture_lines() const {
    PaneLines lines = tmux_->lines();
    const CellFit fit =
        fit_cells(region_of(View::Panel, 640, program_.height), columns_, rows_ - 1, {1, 2});
    const auto keys_row = static_cast<std::size_t>(fit.origin.row + fit.rows);
    if (keys_row < lines.size()) lines[keys_row].clear();
    return trimmed(lines);
  }

  // Waits until the pane shows expected; says what it saw if it never does.
  ::testing::AssertionResult shows(const PaneLines& expected) {
    PaneLines seen;
    if (eventually([&] { return (seen = picture_lines()) == expected; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the pane, symbols as #:\n"
                                         << text_of(seen) << "expected:\n"
                                         << text_of(expected);
  }
  PaneLines expected(const std::string& script, std::string_view symbols) const {
    return expected_pane(testing::run_headless(program_, script).picture, columns_, rows_, symbols);
  }
  // Bytes the program has written so far.
  long long written() const {
    std::ifstream pid_file(dir_.file("pid"));
    int pid = 0;
    pid_file >> pid;
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string key; io >> key;) {
      long long value = 0;
      io >> value;
      if (key == "wchar:") return value;
    }
    return -1;
  }
  bool input_read() {
    const std::string tty = tmux_->format("#{pane_tty}");
    return eventually([&] { return testing::unread_input(tty) == 0; });
  }

 private:
  const Program& program_;
  int columns_, rows_;
  testing::TempDir dir_;
  std::optional<testing::TmuxSession> tmux_;
};

struct PaneCase {
  const Program* program;
  int columns;
  int rows;
};

class OrdinarySizes : public ::testing::TestWithParam<PaneCase> {};
INSTANTIATE_TEST_SUITE_P(Symbols, OrdinarySizes,
                         ::testing::Values(PaneCase{&kPanel480, 80, 24},
                                           PaneCase{&kPanel480, 120, 40},
                                           PaneCase{&kPanel400, 80, 24}),
                         [](const auto& instance) {
                           return std::string(instance.param.program->name) + "_" +
                                  std::to_string(instance.param.columns) + "x" +
                                  std::to_string(instance.param.rows);
                         });

TEST_P(OrdinarySizes, PaneShowsLibchafasSymbolsOfTheHeadlessPictureStepByStepWhileFiring) {
  const PaneCase& c = GetParam();
  const std::string symbols = "block+braille+space";
  SymbolsPane pane(*c.program, c.columns, c.rows,
                   {"--frontend", "terminal", "--graphics", "symbols", "--symbols", symbols,
                    "--keys", "a ENTER*16"});
  ASSERT_TRUE(pane.shows(pane.expected("a ENTER*16", symbols)));

  // The status screen stands still: a key that no screen takes is read, and nothing written.
  const long long before = pane.written();
  pane.tmux().send_keys({"Up"});
  ASSERT_TRUE(pane.input_read());
  EXPECT_EQ(pane.written(), before) << "bytes written for an unchanged picture";

  // Each step of the firing as the headless run of as many ticks draws it.
  std::vector<PaneLines> steps;
  for (int ticks = 0; ticks <= 140; ++ticks) {
    steps.push_back(pane.expected("a ENTER*16 SPACE +" + std::to_string(ticks), symbols));
  }
  pane.tmux().send_keys({"Space"});
  std::size_t at = 0;  // the step the pane last showed
  int distinct = 0;
  int unmatched_in_a_row = 0;
  int before_first = 0;
  while (distinct < 12 && at + 1 < steps.size()) {
    const PaneLines seen = pane.picture_lines();
    std::size_t found = at;
    while (found < steps.size() && steps[found] != seen) ++found;
    if (found == steps.size()) {
      // A capture may fall between the bytes of one frame; the next one must be whole.
      std::size_t nearest = 0;
      int fewest = -1;
      for (std::size_t k = 0; k < steps.size(); ++k) {
        const int n = differing_cells(steps[k], seen);
        if (fewest < 0 || n < fewest) fewest = n, nearest = k;
      }
      if (distinct == 0) {
        // The pictures between the key and the first tick of firing are drawn in between
        // the steps a headless run stops at.
        ASSERT_LT(++before_first, 400) << "never a step of the firing";
        continue;
      }
      ASSERT_LT(++unmatched_in_a_row, 3)
          << "the pane matches no step from " << at << "; the nearest is step " << nearest << ", "
          << fewest << " cells apart:\n"
          << text_of(seen) << "step " << nearest << ":\n"
          << text_of(steps[nearest]);
      continue;
    }
    unmatched_in_a_row = 0;
    if (found != at || distinct == 0) ++distinct;
    at = found;
  }
  EXPECT_GE(distinct, 12) << "steps seen while firing";
}

TEST(SymbolsRun, AutoTakesSymbolsInALargeTmuxPane) {
  SymbolsPane pane(kPanel480, 200, 56, {"--frontend", "terminal", "--keys", "b ENTER"});
  // Inside tmux, which shows no images, 200 x 56 is too small for braille, large enough for
  // the lettering in symbols.
  EXPECT_TRUE(pane.shows(pane.expected("b ENTER", kDefaultSymbols)));
  const std::string coloured = pane.tmux().text_with_colors();
  EXPECT_NE(coloured.find("38;2;255;255;255"), std::string::npos) << "white symbols";
}

}  // namespace
}  // namespace panel
