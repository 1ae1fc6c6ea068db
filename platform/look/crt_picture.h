// Display memory as the tube showed it, laid out in the window's frame: persistence and glow at
// the picture's own resolution, then scaled once into the frame with the scan lines, the light
// turned into the phosphor's colour. Only the frame rows under light that moved are painted
// again; once nothing fades, nothing is.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/frame/frame_geometry.h"
#include "platform/frame/sharp_taps.h"
#include "platform/look/glow.h"
#include "platform/look/persistence.h"
#include "platform/phosphor.h"
#include "platform/screen_view.h"

namespace panel {

// Part of a row of dest to paint again: columns first to last.
struct FrameBand {
  int row;
  int first;
  int last;
  bool operator==(const FrameBand&) const = default;
};

// Bands of neighbouring rows joined into rectangles as wide as the widest of them, for outputs
// that take a rectangle at a time; top first.
std::vector<Rect> band_runs(const std::vector<FrameBand>& bands);

class CrtPicture {
 public:
  // view's picture in the phosphor, laid out in the output by layout.
  CrtPicture(const ScreenView& view, Phosphor phosphor, const FrameLayout& layout);
  // The light that tube shows now, laid out by layout instead: the same picture at another
  // size, as a screenshot takes the window's.
  CrtPicture(const CrtPicture& tube, const FrameLayout& layout);

  const ScreenView& view() const { return view_; }
  const FrameLayout& layout() const { return layout_; }

  // seconds have passed and the picture rows in changed (top first) differ from what was shown:
  // the parts of the rows of dest (0 its top) to paint again, top first.
  const std::vector<FrameBand>& update(std::span<const int> changed, double seconds);
  // Every row of dest whole, to paint the frame anew.
  std::vector<FrameBand> all_rows() const;
  // True while a pixel still fades: the frame needs painting at the next refresh.
  bool fading() const { return persistence_.fading(); }

  // Columns first to last of row r of dest, as words of 0xAARRGGBB.
  void paint(const FrameBand& band, std::span<std::uint32_t> out) const;

 private:
  const ScreenView& view_;
  Phosphor phosphor_;
  FrameLayout layout_;
  Persistence persistence_;
  Glow glow_;
  std::vector<SharpTap> columns_;
  std::vector<SharpTap> rows_;
  std::vector<float> row_gain_;                  // the scan lines, for each row of dest
  std::vector<std::pair<int, int>> rows_of_;     // the dest rows that show each picture row
  std::vector<std::pair<int, int>> columns_of_;  // and the dest columns each picture column
  std::vector<FrameBand> bands_;
  std::vector<std::uint32_t> shades_;  // light 0 to 1 in the phosphor's colour
};

}  // namespace panel
