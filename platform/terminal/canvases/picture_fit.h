// Where a picture of display memory goes in a terminal of any size: the part of memory shown,
// how many cells it takes at 4:3 of the whole display, centred.
#pragma once

#include <optional>

#include "platform/display_choices.h"
#include "platform/screen_output.h"
#include "platform/terminal/canvases/frame_writer.h"
#include "platform/terminal/session/terminal_port.h"

namespace panel {

// A rectangle of display memory, and the display it belongs to, which fills a 4:3 frame.
struct PictureRegion {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int display_width = 0;
  int display_height = 0;
};

PictureRegion region_of(View view, int display_width, int display_height);

// The bytes of display memory under region: those of its columns, in every row to its bottom.
WatchedBytes watched_bytes(const PictureRegion& region);
// Those under the drawing area, the panel's view, whatever the display's size.
WatchedBytes drawing_area_bytes();

// The pixels of one terminal cell; a terminal that does not say is taken as 1 × 2.
struct CellPixels {
  int width = 0;
  int height = 0;
  friend bool operator==(const CellPixels&, const CellPixels&) = default;
};

struct CellFit {
  int columns = 0;
  int rows = 0;
  CellOrigin origin;
  friend bool operator==(const CellFit& a, const CellFit& b) {
    return a.columns == b.columns && a.rows == b.rows && a.origin.column == b.origin.column &&
           a.origin.row == b.origin.row;
  }
};

// The largest block of whole cells within columns × rows that shows region in the shape it
// has on the monitor, centred; at least one cell.
CellFit fit_cells(const PictureRegion& region, int columns, int rows, CellPixels cell);

// The terminal's row just under the cells of fit, where there is one; none before a fit.
std::optional<int> row_under(const CellFit& fit, TerminalSize size);

// The cell's pixels as the terminal tells them, else known, else 1 × 2.
CellPixels cell_pixels(TerminalSize size, CellPixels known);

}  // namespace panel
