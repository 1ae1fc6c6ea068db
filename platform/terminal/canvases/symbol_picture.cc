#include "platform/terminal/canvases/symbol_picture.h"

#include "platform/terminal/canvases/chafa_face.h"

namespace panel {
namespace {

// libchafa matches every cell as 8 × 8 pixels against its symbols.
constexpr int kChafaCellPixels = 8;
// Shapes remembered at most; past it they are forgotten and matched again (a resize makes
// new ones).
constexpr std::size_t kKnownShapes = 1 << 16;

}  // namespace

std::optional<std::string> symbols_problem(std::string_view selectors) {
  std::string failure;
  const ChafaFace* chafa = chafa_face(failure);
  if (chafa == nullptr) return failure;
  return chafa->selectors_problem(selectors);
}

SymbolPicture::SymbolPicture(const PictureRegion& region, Phosphor phosphor,
                             std::string_view selectors, int columns, int rows)
    : lit_(lit_color(phosphor)),
      columns_(columns),
      rows_(rows),
      // Made smaller here rather than by libchafa's averaging, which would let thin strokes
      // fade below the half-lit line and vanish.
      picture_(region, columns * kChafaCellPixels, rows * kChafaCellPixels) {
  std::string failure;
  if (const ChafaFace* chafa = chafa_face(failure)) {
    matcher_ = chafa->shape_matcher(selectors, lit_);
  }
  const auto cells = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  cells_.assign(cells, U' ');
  shapes_.assign(cells, 0);
}

SymbolPicture::~SymbolPicture() = default;

const std::vector<char32_t>& SymbolPicture::draw(const ScreenView& screen) {
  picture_.update_all(screen);
  return look_up(true);
}

const std::vector<char32_t>& SymbolPicture::draw(const ScreenView& screen,
                                                 std::span<const int> display_rows) {
  picture_.update(screen, display_rows);
  return look_up(false);
}

const std::vector<char32_t>& SymbolPicture::look_up(bool all) {
  changed_.clear();
  unknown_.clear();
  if (known_.size() > kKnownShapes) known_.clear();
  for (int row = 0; row < rows_; ++row) {
    const int top = row * kChafaCellPixels;
    if (!picture_.reworked(top, kChafaCellPixels)) continue;
    for (int column = 0; column < columns_; ++column) {
      // A cell's eight rows of eight pixels are a byte each, the top row's highest.
      std::uint64_t shape = 0;
      for (int y = top; y < top + kChafaCellPixels; ++y) {
        shape = shape << 8 | picture_.row(y)[static_cast<std::size_t>(column)];
      }
      const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                               static_cast<std::size_t>(column);
      if (!all && shapes_[cell] == shape) continue;
      shapes_[cell] = shape;
      changed_.push_back(cell);
      if (known_.try_emplace(shape, U'\0').second) unknown_.push_back(shape);
    }
  }
  if (!unknown_.empty()) match(unknown_);
  for (const std::size_t cell : changed_) cells_[cell] = known_.at(shapes_[cell]);
  return cells_;
}

void SymbolPicture::match(const std::vector<std::uint64_t>& shapes) {
  // The shapes side by side in one row of cells, each matched as it would be in the picture.
  const auto count = static_cast<int>(shapes.size());
  const std::size_t row_bytes = shapes.size() * kChafaCellPixels * 4;
  strip_.assign(row_bytes * kChafaCellPixels, 0);
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    for (std::size_t y = 0; y < kChafaCellPixels; ++y) {
      std::uint8_t* pixel = strip_.data() + y * row_bytes + k * kChafaCellPixels * 4;
      for (std::size_t x = 0; x < kChafaCellPixels; ++x, pixel += 4) {
        const bool lit = (shapes[k] >> (63 - (y * kChafaCellPixels + x)) & 1) != 0;
        pixel[0] = lit ? lit_.r : 0;
        pixel[1] = lit ? lit_.g : 0;
        pixel[2] = lit ? lit_.b : 0;
        pixel[3] = 255;
      }
    }
  }
  std::vector<char32_t> matched(shapes.size(), U' ');
  if (matcher_) matcher_->match(strip_, count, matched);
  for (std::size_t k = 0; k < shapes.size(); ++k) known_[shapes[k]] = matched[k];
  cells_matched_ += shapes.size();
}

}  // namespace panel
