/*
 * Plain arithmetic, with no state between calls, that turns a view and a terminal's size into a
 * centred block of cells. The region comes first; it yields both the bytes of display memory to
 * watch and, with a cell's pixels, the fit, whose origin later tells which row lies under the
 * picture.
 */
#include "platform/terminal/canvases/picture_fit.h"

#include <algorithm>
#include <cmath>

namespace panel {

PictureRegion region_of(View view, int display_width, int display_height) {
  if (view == View::Whole)
    return {0, 0, display_width, display_height, display_width, display_height};
  return {64, 0, 512, 256, display_width, display_height};
}

WatchedBytes watched_bytes(const PictureRegion& region) {
  const auto left = static_cast<std::size_t>(region.left / 8);
  // Rounded up, so that a byte only partly covered still counts: the panel's columns 64 to 575
  // give bytes 8 to 71, 64 a row.
  const auto right = static_cast<std::size_t>((region.left + region.width + 7) / 8);
  return {left, right - left, region.top + region.height};
}

WatchedBytes drawing_area_bytes() {
  return watched_bytes(region_of(View::Panel, 0, 0));
}

CellFit fit_cells(const PictureRegion& region, int columns, int rows, CellPixels cell) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  // Width over height of region on a 4:3 monitor, and of one cell.
  const double shape =
      (4.0 * region.width * region.display_height) / (3.0 * region.height * region.display_width);
  const double cell_shape = static_cast<double>(cell.width) / cell.height;
  int wide = columns;
  // Full width is tried first. A 4:3 region in 80 × 23 cells of 8 × 16 would need 30 rows, so it
  // is held to 23 and narrowed to 61 columns, from column 9.
  int high = static_cast<int>(std::lround(columns * cell_shape / shape));
  if (high > rows) {
    high = rows;
    wide = std::min(columns, static_cast<int>(std::lround(rows * shape / cell_shape)));
  }
  wide = std::max(wide, 1);
  high = std::max(high, 1);
  return {wide, high, {(columns - wide) / 2, (rows - high) / 2}};
}

std::optional<int> row_under(const CellFit& fit, TerminalSize size) {
  const int below = fit.origin.row + fit.rows;
  if (fit.rows == 0 || below >= size.rows) return std::nullopt;
  return below;
}

CellPixels cell_pixels(TerminalSize size, CellPixels known) {
  if (size.width_px > 0 && size.height_px > 0 && size.columns > 0 && size.rows > 0) {
    // Whole-number division gives 0 where there are fewer pixels than cells; known is then used
    // instead.
    const CellPixels told{size.width_px / size.columns, size.height_px / size.rows};
    if (told.width > 0 && told.height > 0) return told;
  }
  if (known.width > 0 && known.height > 0) return known;
  return {1, 2};
}

}  // namespace panel
