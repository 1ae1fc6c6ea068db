/*
 * Shows display memory as character cells, writing only those that differ from the last frame. A
 * whole draw fits the region to the terminal, clears the screen and sets up the symbol picture
 * that later draws update, so it has to come first.
 */
#include "platform/terminal/canvases/symbols_canvas.h"

#include <algorithm>
#include <utility>

#include "platform/terminal/canvases/frame_writer.h"

namespace panel {

SymbolsCanvas::SymbolsCanvas(ScreenView screen, View view, Phosphor phosphor, std::string selectors,
                             CellPixels cell)
    : screen_(std::move(screen)),
      region_(region_of(view, screen_.width, screen_.height)),
      phosphor_(phosphor),
      selectors_(std::move(selectors)),
      cell_(cell) {}

SymbolsCanvas::~SymbolsCanvas() = default;

void SymbolsCanvas::draw_picture(const ScreenChange& change) {
  std::string& out = frame();
  const TerminalSize size = terminal_size();
  if (change.whole) {
    // The last row is the keys' line's.
    const CellFit fit =
        fit_cells(region_, size.columns, std::max(1, size.rows - 1), cell_pixels(size, cell_));
    // An unchanged fit keeps the symbol picture, and with it the shapes it has already matched.
    if (!picture_ || !(fit == fit_)) {
      fit_ = fit;
      picture_ =
          std::make_unique<SymbolPicture>(region_, phosphor_, selectors_, fit.columns, fit.rows);
    }
    append_clear_screen(out, phosphor_);
    // Blanks match the screen just cleared, so the comparison below starts from what the terminal
    // really holds.
    shown_.assign(static_cast<std::size_t>(fit_.columns) * static_cast<std::size_t>(fit_.rows),
                  U' ');
  } else if (change.rows.empty()) {
    return;
  }
  const std::vector<char32_t>& next =
      change.whole ? picture_->draw(screen_) : picture_->draw(screen_, change.rows);
  append_symbol_changes(out, shown_, next, fit_.columns, fit_.origin);
  shown_ = next;
}

}  // namespace panel
