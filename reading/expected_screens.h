// The two screens as the core draws them, split into what never changes and the parts that
// can show one of several figures: the unit letters, the bands of each group, the digit cells,
// the two bars and the warning. Each part lists its figures as the memory they leave.
#pragma once

#include <cstdint>
#include <vector>

#include "display/framebuffer.h"

namespace panel::reading {

enum class Screen : std::uint8_t { Setup, Status };
enum class PartKind : std::uint8_t {
  LetterLeft,   // 0 no letter, 1 to 4 A to D
  LetterRight,  // as the left one
  Heading,      // 0 plain, 1 inverted
  Options,      // 0 none inverted, k + 1 option k
  Cell,         // 0 blank, d + 1 digit d
  HeatBar,      // the lit rows, read row by row
  RangeBar,     // as the Temp bar
  Warning,      // 0 none, 1 shown, 2 inverted
};

struct Rect {
  int x1, y1, x2, y2;  // both ends included
};

struct Part {
  Screen screen;
  PartKind kind;
  int index;  // the group (0 to 6) or the DigitCell; 0 elsewhere
  Rect rect;
  // The bytes each figure leaves in rect, rows top down, each from byte x1 / 8 to x2 / 8;
  // bits outside rect are 0. Empty for the bars.
  std::vector<std::vector<std::uint8_t>> figures;
};

struct ExpectedScreen {
  std::vector<std::uint8_t> picture;  // display memory as drawn, every part at its figure 0
  std::vector<std::uint8_t> fixed;    // the bits outside every part of the screen
};

struct ExpectedScreens {
  ExpectedScreen setup, status;
  std::vector<Part> parts;
};

// Drawn once, on first use.
const ExpectedScreens& expected_screens();

// Which figure of part memory shows (for a bar, how many rows are lit), or -1 for none;
// first_try, the figure it showed before, is tried first.
int part_shows(const Part& part, const Framebuffer& fb, int first_try = -1);

// The core's drawing of a screen with every part at figure 0, and of one part's figure.
void draw_screen_base(Framebuffer& fb, Screen screen);
void draw_part(Framebuffer& fb, Screen screen, PartKind kind, int index, int figure);

}  // namespace panel::reading
