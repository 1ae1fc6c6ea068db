#include "platform/terminal/canvases/frame_writer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/braille_read_back.h"
#include "tests/terminal/parts/terminal_model.h"

namespace panel {
namespace {

using testing::dots_of;
using testing::TerminalModel;

// What the model shows in the picture's place, or a failure for a cell that is no braille.
::testing::AssertionResult shows(const TerminalModel& model, CellOrigin origin,
                                 const CellGrid& cells) {
  for (int row = 0; row < kCellRows; ++row) {
    for (int column = 0; column < kCellColumns; ++column) {
      const char32_t c = model.at(origin.column + column, origin.row + row);
      const std::optional<std::uint8_t> dots = dots_of(c);
      const std::uint8_t want = cells[std::size_t(row * kCellColumns + column)];
      if (dots != want) {
        return ::testing::AssertionFailure()
               << "cell " << column << "," << row << " shows U+" << std::hex << std::uint32_t(c)
               << ", not dots " << int(want);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A reproducible scatter of changes: every cell has one chance in `one_in` to change.
void scatter(CellGrid& cells, std::uint32_t& seed, std::uint32_t one_in) {
  for (std::uint8_t& dots : cells) {
    seed = seed * 1664525u + 1013904223u;
    if ((seed >> 8) % one_in == 0) dots = static_cast<std::uint8_t>(seed >> 24);
  }
}

TEST(FrameWriter, FramesAfterAClearKeepTheTerminalEqualToTheCells) {
  struct Terminal {
    int columns, rows;
  };
  for (const Terminal t : {Terminal{256, 64}, Terminal{300, 80}, Terminal{257, 71}}) {
    TerminalModel model(t.columns, t.rows);
    const CellOrigin origin = centred_origin(t.columns, t.rows);
    CellGrid shown{};
    CellGrid next{};
    std::uint32_t seed = 7;
    scatter(next, seed, 3);
    std::string frame;
    append_clear_screen(frame, Phosphor::Amber);
    append_cell_changes(frame, shown, next, origin);
    ASSERT_TRUE(model.replay(frame)) << model.fault();
    ASSERT_TRUE(shows(model, origin, next)) << "first frame in " << t.columns << "x" << t.rows;
    // Around the picture the screen is left cleared.
    for (int row = 0; row < t.rows; ++row) {
      for (int column = 0; column < t.columns; ++column) {
        const bool inside = column >= origin.column && column < origin.column + kCellColumns &&
                            row >= origin.row && row < origin.row + kCellRows;
        if (!inside) {
          ASSERT_EQ(model.at(column, row), U' ') << column << "," << row;
        }
      }
    }

    for (const std::uint32_t one_in : {2u, 17u, 400u, 5000u}) {
      shown = next;
      scatter(next, seed, one_in);
      frame.clear();
      append_cell_changes(frame, shown, next, origin);
      ASSERT_TRUE(model.replay(frame)) << model.fault();
      ASSERT_TRUE(shows(model, origin, next))
          << "changes of one cell in " << one_in << " in " << t.columns << "x" << t.rows;
    }
  }
}

TEST(FrameWriter, WritesOnlyWhatChanged) {
  CellGrid shown{};
  shown.fill(0x55);
  CellGrid next = shown;
  std::string frame;
  append_cell_changes(frame, shown, next, {22, 8});
  EXPECT_EQ(frame, "") << "an unchanged picture";

  next[0] = 0x01;
  append_cell_changes(frame, shown, next, {22, 8});
  EXPECT_EQ(frame, "\x1b[9;23H\xE2\xA0\x81") << "the top-left cell alone";

  // Two changes far apart in a row: a move forward, not the cells between them again.
  frame.clear();
  next[0] = 0x55;
  next[10] = 0x00;
  next[200] = 0xFF;
  append_cell_changes(frame, shown, next, {0, 0});
  EXPECT_EQ(frame, "\x1b[1;11H \x1b[189C\xE2\xA3\xBF");

  // Two changes one unchanged blank apart: the blank is written again, one byte.
  frame.clear();
  shown.fill(0);
  next.fill(0);
  next[kCellColumns + 3] = 0x80;
  next[kCellColumns + 5] = 0x80;
  append_cell_changes(frame, shown, next, {0, 0});
  EXPECT_EQ(frame, "\x1b[2;4H\xE2\xA2\x80 \xE2\xA2\x80");
}

TEST(FrameWriter, ClearScreenSetsThePhosphorOnBlack) {
  struct Case {
    Phosphor phosphor;
    const char* sgr;
  };
  for (const Case c : {Case{Phosphor::White, "\x1b[0;38;2;255;255;255;48;2;0;0;0m\x1b[2J"},
                       Case{Phosphor::Green, "\x1b[0;38;2;51;255;51;48;2;0;0;0m\x1b[2J"},
                       Case{Phosphor::Amber, "\x1b[0;38;2;255;176;0;48;2;0;0;0m\x1b[2J"}}) {
    std::string frame;
    append_clear_screen(frame, c.phosphor);
    EXPECT_EQ(frame, c.sgr);
  }
}

TEST(FrameWriter, SmallTerminalGetsTheSizesCentred) {
  struct Case {
    int columns, rows;
    const char* has;
  };
  for (const Case c : {Case{200, 50, "this terminal has 200 \u00d7 50."},
                       Case{80, 24, "this terminal has 80 \u00d7 24."},
                       Case{256, 63, "this terminal has 256 \u00d7 63."}}) {
    EXPECT_FALSE(picture_fits(c.columns, c.rows));
    TerminalModel model(c.columns, c.rows);
    std::string frame;
    append_size_message(frame, Phosphor::White, c.columns, c.rows);
    ASSERT_TRUE(model.replay(frame)) << model.fault();
    std::u32string text;
    for (int row = 0; row < c.rows; ++row) text += model.line(row) + U'\n';
    const std::string wanted[] = {"The display needs 256 \u00d7 64 characters;", c.has,
                                  "Enlarge the window or make the font smaller,",
                                  "or run with --graphics text, which fits any terminal."};
    int previous_row = -1;
    for (const std::string& line : wanted) {
      const std::u32string want = decode_utf8(line);
      const std::size_t at = text.find(want);
      ASSERT_NE(at, std::u32string::npos) << line << " in " << c.columns << "x" << c.rows;
      const int row = static_cast<int>(at / std::size_t(c.columns + 1));
      const int column = static_cast<int>(at % std::size_t(c.columns + 1));
      EXPECT_EQ(row, previous_row < 0 ? (c.rows - 4) / 2 : previous_row + 1) << line;
      EXPECT_EQ(column, (c.columns - static_cast<int>(want.size())) / 2) << line;
      previous_row = row;
    }
  }
}

TEST(FrameWriter, PictureIsCentredWhereItFits) {
  struct Case {
    int columns, rows;
    bool fits;
    CellOrigin origin;
  };
  // clang-format off
  const Case cases[] = {
    {256, 64, true,  {0, 0}},
    {257, 65, true,  {0, 0}},   // the odd one over goes right and below
    {300, 80, true,  {22, 8}},
    {255, 64, false, {}},
    {256, 63, false, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(picture_fits(c.columns, c.rows), c.fits) << c.columns << "x" << c.rows;
    if (!c.fits) continue;
    const CellOrigin o = centred_origin(c.columns, c.rows);
    EXPECT_EQ(o.column, c.origin.column) << c.columns << "x" << c.rows;
    EXPECT_EQ(o.row, c.origin.row) << c.columns << "x" << c.rows;
  }
}

}  // namespace
}  // namespace panel
