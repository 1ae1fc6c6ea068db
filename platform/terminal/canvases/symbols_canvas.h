// The picture fitted to whatever cells the terminal has but a row for the keys' line, in
// libchafa's symbols, centred and fitted again on every resize; only the cells that changed
// are written.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/phosphor.h"
#include "platform/screen_view.h"
#include "platform/terminal/canvases/symbol_picture.h"
#include "platform/terminal/canvases/terminal_canvas.h"

namespace panel {

class SymbolsCanvas final : public TerminalCanvas {
 public:
  // selectors: readable (see symbols_problem); cell: the cell's pixels where the terminal
  // answered a query for them.
  SymbolsCanvas(ScreenView screen, View view, Phosphor phosphor, std::string selectors,
                CellPixels cell = {});
  ~SymbolsCanvas() override;

  WatchedBytes watched() const override { return watched_bytes(region_); }
  std::optional<int> row_below(TerminalSize size) const override { return row_under(fit_, size); }

 private:
  void draw_picture(const ScreenChange& change) override;

  ScreenView screen_;
  PictureRegion region_;
  Phosphor phosphor_;
  std::string selectors_;
  CellPixels cell_;
  CellFit fit_{};
  std::unique_ptr<SymbolPicture> picture_;
  std::vector<char32_t> shown_;
};

}  // namespace panel
