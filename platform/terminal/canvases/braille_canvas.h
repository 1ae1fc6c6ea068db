// The exact picture: the drawing area in braille, one dot a pixel, in 256 × 64 cells centred;
// a smaller terminal shows the size it needs and the graphics that fits instead, and the keys
// on its last row.
#pragma once

#include "platform/phosphor.h"
#include "platform/screen_view.h"
#include "platform/terminal/canvases/braille_cells.h"
#include "platform/terminal/canvases/terminal_canvas.h"

namespace panel {

class BrailleCanvas final : public TerminalCanvas {
 public:
  // screen: display memory, read at every frame; it covers the drawing area.
  BrailleCanvas(ScreenView screen, Phosphor phosphor);

  WatchedBytes watched() const override;
  std::optional<int> row_below(TerminalSize size) const override;

 private:
  void draw_picture(const ScreenChange& change) override;

  ScreenView screen_;
  Phosphor phosphor_;
  CellGrid cells_{};  // what the terminal should show
  CellGrid shown_{};  // what it shows
};

}  // namespace panel
