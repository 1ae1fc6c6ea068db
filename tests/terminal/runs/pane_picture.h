// The drawing area read back from a pane's braille cells, to compare with the picture a
// headless run of the same keys leaves in display memory.
#pragma once

#include <string>
#include <vector>

#include "tests/support/program_runner.h"

namespace panel::testing {

struct PanePicture {
  std::string problem;       // empty when every cell of the picture is braille or blank
  std::vector<bool> pixels;  // x 64 to 575, rows 0 to 255, row after row
};

// lines: as capture-pane gives them; columns × rows: the pane's size.
PanePicture read_pane_picture(const std::vector<std::u32string>& lines, int columns, int rows);

// Pixels of the drawing area that differ from the dump; -1 when the pane shows no picture.
int differing_pixels(const PanePicture& pane, const testing::DumpPicture& dump);

}  // namespace panel::testing
