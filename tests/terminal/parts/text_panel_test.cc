// The panel laid out in characters from a reading: what each part shows, where the inverted
// bands and the warning are in reverse video, and what a smaller terminal leaves out.
#include "platform/terminal/canvases/text_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/canvases/text_canvas.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/screen_words.h"

namespace panel {
namespace {

using testing::panel_words;

ScreenReading setup_reading() {
  ScreenReading r;
  r.screen = ScreenShown::Setup;
  r.unit = 'B';
  r.groups[0].option = 1;                     // MAN-OVERRIDE
  r.groups[1].heading = BandShown::Inverted;  // WEAPON STATUS
  r.groups[1].option = 1;                     // ARMED
  return r;
}

ScreenReading status_reading(const char* rounds, const char* time, int temp, int range,
                             WarningShown warning) {
  ScreenReading r;
  r.screen = ScreenShown::Status;
  r.unit = 'A';
  std::copy_n(rounds, 3, r.rounds_cells.begin());
  std::copy_n(time, 4, r.time_cells.begin());
  r.temp_rows = temp;
  r.range_rows = range;
  r.warning = warning;
  return r;
}

// Where text stands in the grid, and whether all its cells are in reverse video.
struct Found {
  bool found = false;
  bool inverse = false;
};

Found find(const TextGrid& g, const std::string& text) {
  for (int row = 0; row < g.rows(); ++row) {
    const std::string line = g.line(row);
    const std::size_t at = line.find(text);
    if (at == std::string::npos) continue;
    // Column of the byte offset: the cells before it may be several bytes each.
    int column = 0;
    for (std::size_t i = 0; i < at; ++i) column += (line[i] & 0xC0) != 0x80 ? 1 : 0;
    bool inverse = true;
    for (std::size_t k = 0; k < text.size(); ++k) {
      inverse = inverse && g.at(column + static_cast<int>(k), row).inverse;
    }
    return {true, inverse};
  }
  return {};
}

int inverse_cells(const TextGrid& g) {
  int n = 0;
  for (int row = 0; row < g.rows(); ++row) {
    for (int column = 0; column < g.columns(); ++column) n += g.at(column, row).inverse;
  }
  return n;
}

TEST(TextPanel, TheSetupTableWithItsInvertedBands) {
  const TextGrid g = lay_out_panel(setup_reading(), panel_words(), 80, 23);
  struct Case {
    const char* text;
    bool inverse;
  };
  const Case cases[] = {
      {"MP 701-E", false},      {"REMOTE SENTRY WEAPON SYSTEM", false},
      {"(B)", false},           {"SYSTEM MODE", false},
      {"AUTO-REMOTE", false},   {"MAN-OVERRIDE", true},
      {"WEAPON STATUS", true},  {"SAFE", false},
      {"ARMED", true},          {"INTERROGATE", false},
      {"TARGET SELECT", false}, {"UV", false},
  };
  for (const Case& c : cases) {
    const Found f = find(g, c.text);
    EXPECT_TRUE(f.found) << c.text;
    EXPECT_EQ(f.inverse, c.inverse) << c.text;
  }
  // Three bands, each its cell's width: 18 columns in the upper block.
  EXPECT_EQ(inverse_cells(g), 3 * 18);
}

TEST(TextPanel, TheStatusScreenInBlockDigitsGaugesAndTheWarning) {
  struct Case {
    const char* what;
    ScreenReading reading;
    std::vector<std::string> shown;  // rows of block digits, text, in this order
    Found warning;
  };
  // clang-format off
  const Case cases[] = {
      {"at the start", status_reading("500", "3333", 69, 0, WarningShown::None),
       {"█▀▀ █▀█ █▀█", "▀▀█ █ █ █ █", "▀▀▀ ▀▀▀ ▀▀▀", "▀▀█ ▀▀█   ▀▀█ ▀▀█", " ▀█  ▀█    ▀█  ▀█"}, {}},
      {"under ten seconds, the warning up", status_reading("048", " 320", 127, 91, WarningShown::Shown),
       {"█▀█ █ █ █▀█", "█ █ ▀▀█ █▀█", "    ▀▀▀ ▀ ▀▀▀ ▀▀▀", "127", "91"}, {true, false}},
      {"the warning inverted", status_reading("045", " 300", 127, 0, WarningShown::Inverted),
       {"█▀█ █ █ █▀▀"}, {true, true}},
      {"a cell unreadable", status_reading("5?0", "3333", -1, 0, WarningShown::None),
       {"█▀▀ ▀▀█ █▀█", "▀▀█  ▀  █ █", "?"}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextGrid g = lay_out_panel(c.reading, panel_words(), 80, 23);
    for (const std::string& text : c.shown) EXPECT_TRUE(find(g, text).found) << text;
    const Found warning = find(g, "CRITICAL");
    EXPECT_EQ(warning.found, c.warning.found);
    EXPECT_EQ(warning.inverse, c.warning.inverse);
    for (const char* label : {"Rounds", "Remaining", "TIME AT 100%", "(secs)", "Temp", "R(M)"}) {
      EXPECT_TRUE(find(g, label).found) << label;
    }
  }
}

// A full bar fills its gauge; an empty one leaves it dark; a larger terminal has taller ones.
TEST(TextPanel, GaugesFollowTheLitRowsAndTheTerminalsHeight) {
  const auto full_cells = [](const TextGrid& g) {
    int n = 0;
    for (int row = 0; row < g.rows(); ++row) n += g.line(row).find("██") != std::string::npos;
    return n;
  };
  const TextGrid empty =
      lay_out_panel(status_reading("500", "3333", 0, 0, WarningShown::None), panel_words(), 80, 23);
  const TextGrid full = lay_out_panel(status_reading("500", "3333", 144, 0, WarningShown::None),
                                      panel_words(), 80, 23);
  const TextGrid taller = lay_out_panel(status_reading("500", "3333", 144, 0, WarningShown::None),
                                        panel_words(), 120, 39);
  EXPECT_GT(full_cells(full), full_cells(empty) + 10);
  EXPECT_GT(full_cells(taller), full_cells(full) + 10);
}

TEST(TextPanel, ASmallerTerminalSaysWhatItLeavesOut) {
  struct Case {
    const char* what;
    ScreenReading reading;
    int columns, rows;
    std::vector<std::string> shown;
  };
  // clang-format off
  const Case cases[] = {
      {"set-up, too narrow for the table", setup_reading(), 60, 19,
       {"MP 701-E  unit (B)", "SYSTEM MODE: AUTO-REMOTE MAN-OVERRIDE SEMI-AUTO", "WEAPON STATUS: SAFE ARMED",
        "TARGET SELECT: MULTI SPEC INFRA RED UV", "(60 x 20: the whole panel needs 80 x 24)"}},
      {"status, too low for the digits", status_reading("197", "1313", 127, 42, WarningShown::Inverted), 80, 12,
       {"Rounds Remaining: 197", "TIME AT 100%: 13.13 s", "Temp 127/144  R(M) 42/144", " CRITICAL ",
        "(80 x 13: the whole panel needs 80 x 24)"}},
      {"set-up, too low for every group", setup_reading(), 40, 6,
       {"WEAPON STATUS: SAFE ARMED", "TEST ROUTINE: AUTO SELECTIVE", "(3 left out; needs 80 x 24)"}},
      {"status, too low for every line", status_reading("197", "1313", 127, 42, WarningShown::Inverted), 60, 4,
       {"Rounds Remaining: 197", "TIME AT 100%: 13.13 s", "(2 lines left out; 60 x 5: the whole panel needs 80 x 24)"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TextGrid g = lay_out_panel(c.reading, panel_words(), c.columns, c.rows);
    for (const std::string& text : c.shown) EXPECT_TRUE(find(g, text).found) << text;
  }
  const TextGrid blank = lay_out_panel(ScreenReading{ScreenShown::Blank}, panel_words(), 80, 23);
  EXPECT_TRUE(find(blank, "(the screen is blank)").found);
}

// A reading that stays the same is written once; a change writes only the cells it changes.
class FixedReading final : public ReadingSource {
 public:
  const ScreenReading& reading_now() override { return reading; }
  const ScreenWords& words() const override { return words_; }
  ScreenReading reading;

 private:
  ScreenWords words_ = panel_words();
};

TEST(TextCanvas, WritesOnlyWhatTheReadingChanged) {
  FixedReading source;
  source.reading = status_reading("500", "3333", 69, 0, WarningShown::None);
  TextCanvas canvas(source, Phosphor::Green);
  testing::AimedCanvas aimed(canvas, {80, 24, 0, 0});
  EXPECT_GT(aimed.draw({{}, true}).size(), 1000U);
  EXPECT_EQ(aimed.draw({{}, false}), "");
  source.reading.rounds_cells[2] = '9';
  const std::string out = aimed.draw({{}, false});
  // The units' digit: three rows of three cells, each a cursor move and a few characters.
  EXPECT_GT(out.size(), 0U);
  EXPECT_LT(out.size(), 80U) << out;
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "no clearing for a change";
}

}  // namespace
}  // namespace panel
