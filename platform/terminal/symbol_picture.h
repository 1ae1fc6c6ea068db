// libchafa's symbols for a picture of display memory: every cell the character whose shape
// best matches its pixels, among those the symbol map allows, lit in the phosphor's colour.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/phosphor.h"
#include "platform/screen_view.h"
#include "platform/terminal/picture_fit.h"

namespace panel {

// Chafa's own selector syntax, as its users write it for --symbols. Block elements and
// braille are in nearly every monospaced font; sextants only where the terminal draws them.
inline constexpr std::string_view kDefaultSymbols = "block+braille+space";
inline constexpr std::string_view kDefaultSymbolsWithSextants = "block+sextant+braille+space";

// Why selectors cannot be read; nothing when they can.
std::optional<std::string> symbols_problem(std::string_view selectors);

class SymbolPicture {
 public:
  // selectors must be readable (see symbols_problem).
  SymbolPicture(const PictureRegion& region, Phosphor phosphor, std::string_view selectors,
                int columns, int rows);
  ~SymbolPicture();
  SymbolPicture(const SymbolPicture&) = delete;
  SymbolPicture& operator=(const SymbolPicture&) = delete;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // The characters of the cells for the picture screen holds, row after row.
  const std::vector<char32_t>& draw(const ScreenView& screen);

 private:
  struct Chafa;
  PictureRegion region_;
  Rgb lit_;
  int columns_, rows_;
  std::unique_ptr<Chafa> chafa_;
  std::vector<std::uint8_t> rgba_;
  std::vector<char32_t> cells_;
};

}  // namespace panel
