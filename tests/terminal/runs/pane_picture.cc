#include "tests/terminal/runs/pane_picture.h"

#include "platform/terminal/canvases/braille_cells.h"
#include "platform/terminal/canvases/frame_writer.h"
#include "tests/support/braille_read_back.h"

namespace panel::testing {

PanePicture read_pane_picture(const std::vector<std::u32string>& lines, int columns, int rows) {
  PanePicture picture;
  if (!picture_fits(columns, rows)) {
    picture.problem = "the pane is too small for the picture";
    return picture;
  }
  picture.pixels.assign(std::size_t(kCellColumns * kCellWidth) * kCellRows * kCellHeight, false);
  const CellOrigin origin = centred_origin(columns, rows);
  for (int row = 0; row < kCellRows; ++row) {
    const std::size_t line = std::size_t(origin.row + row);
    for (int column = 0; column < kCellColumns; ++column) {
      const std::size_t at = std::size_t(origin.column + column);
      // capture-pane cuts trailing blanks.
      const char32_t c = line < lines.size() && at < lines[line].size() ? lines[line][at] : U' ';
      const std::optional<std::uint8_t> dots = dots_of(c);
      if (!dots) {
        picture.problem = "cell " + std::to_string(column) + "," + std::to_string(row) +
                          " is no braille character";
        return picture;
      }
      for (int dy = 0; dy < kCellHeight; ++dy) {
        for (int dx = 0; dx < kCellWidth; ++dx) {
          const std::size_t x = std::size_t(column * kCellWidth + dx);
          const std::size_t y = std::size_t(row * kCellHeight + dy);
          picture.pixels[y * kCellColumns * kCellWidth + x] = (*dots & braille_dot(dx, dy)) != 0;
        }
      }
    }
  }
  return picture;
}

int differing_pixels(const PanePicture& pane, const testing::DumpPicture& dump) {
  if (!pane.problem.empty()) return -1;
  int differing = 0;
  for (int y = 0; y < kCellRows * kCellHeight; ++y) {
    for (int x = 0; x < kCellColumns * kCellWidth; ++x) {
      const bool shown = pane.pixels[std::size_t(y * kCellColumns * kCellWidth + x)];
      differing += shown != dump.pixel(kAreaLeft + x, y);
    }
  }
  return differing;
}

}  // namespace panel::testing
