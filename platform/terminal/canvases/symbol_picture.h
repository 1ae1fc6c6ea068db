// libchafa's symbols for a picture of display memory: every cell the character whose shape
// best matches its pixels, among those the symbol map allows, lit in the phosphor's colour.
// In two fixed colours, with nothing smoothed or dithered, a cell's character depends on its
// own 8 × 8 pixels alone, so each shape is matched once and remembered: a frame asks libchafa
// only about the shapes it has not seen, and looks up only the cells whose shape changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/phosphor.h"
#include "platform/screen_view.h"
#include "platform/terminal/canvases/chafa_face.h"
#include "platform/terminal/canvases/lit_picture.h"
#include "platform/terminal/canvases/picture_fit.h"

namespace panel {

// Chafa's own selector syntax, as its users write it for --symbols. Block elements and
// braille are in nearly every monospaced font; sextants only where the terminal draws them.
inline constexpr std::string_view kDefaultSymbols = "block+braille+space";
inline constexpr std::string_view kDefaultSymbolsWithSextants = "block+sextant+braille+space";

// Why selectors cannot be read; nothing when they can.
std::optional<std::string> symbols_problem(std::string_view selectors);

class SymbolPicture {
 public:
  // selectors must be readable (see symbols_problem), and libchafa's work there to be had
  // (see chafa_face).
  SymbolPicture(const PictureRegion& region, Phosphor phosphor, std::string_view selectors,
                int columns, int rows);
  ~SymbolPicture();
  SymbolPicture(const SymbolPicture&) = delete;
  SymbolPicture& operator=(const SymbolPicture&) = delete;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The characters of the cells for the picture screen holds, row after row.
  const std::vector<char32_t>& draw(const ScreenView& screen);
  // The same when only display_rows (rows of the display, top first) changed since the last
  // draw: only the cells over them are looked at again.
  const std::vector<char32_t>& draw(const ScreenView& screen, std::span<const int> display_rows);
  // How many cells' shapes libchafa matched since the picture was made.
  std::size_t cells_matched() const { return cells_matched_; }

 private:
  // The characters of the cells whose pixels were worked out again (every cell: all).
  const std::vector<char32_t>& look_up(bool all);
  // Asks libchafa for the characters of shapes it has not matched yet.
  void match(const std::vector<std::uint64_t>& shapes);

  Rgb lit_;
  int columns_, rows_;
  std::unique_ptr<ShapeMatcher> matcher_;  // empty only where libchafa could not be had
  LitPicture picture_;                     // 8 × 8 pixels a cell
  std::vector<char32_t> cells_;
  std::unordered_map<std::uint64_t, char32_t> known_;  // a cell's lit pixels, bit by bit
  std::vector<std::uint64_t> shapes_;                  // of the cells, row after row
  std::vector<std::size_t> changed_;                   // cells whose shape changed
  std::vector<std::uint64_t> unknown_;
  std::vector<std::uint8_t> strip_;
  std::size_t cells_matched_ = 0;
};

}  // namespace panel
