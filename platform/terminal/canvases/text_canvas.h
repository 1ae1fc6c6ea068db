// The panel in characters, laid out from what the screen says rather than from its pixels:
// legible in an ordinary 80 x 24 terminal, where no picture of the 12-pixel lettering is.
#pragma once

#include <optional>

#include "platform/phosphor.h"
#include "platform/readout/screen_reading.h"
#include "platform/terminal/canvases/terminal_canvas.h"
#include "platform/terminal/canvases/text_panel.h"

namespace panel {

class TextCanvas final : public TerminalCanvas {
 public:
  TextCanvas(ReadingSource& source, Phosphor phosphor) : source_(source), phosphor_(phosphor) {}

  // The drawing area, where every part the reading reads lies.
  WatchedBytes watched() const override;
  // The last row, for the keys.
  std::optional<int> row_below(TerminalSize size) const override;

 private:
  void draw_picture(const ScreenChange& change) override;

  ReadingSource& source_;
  Phosphor phosphor_;
  std::optional<TextGrid> shown_;
};

}  // namespace panel
