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
    : region_(region), lit_(lit_color(phosphor)), columns_(columns), rows_(rows) {
  std::string failure;
  if (const ChafaFace* chafa = chafa_face(failure)) {
    matcher_ = chafa->shape_matcher(selectors, lit_);
  }
  cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), U' ');
}

SymbolPicture::~SymbolPicture() = default;

const std::vector<char32_t>& SymbolPicture::draw(const ScreenView& screen) {
  // Made smaller here rather than by libchafa's averaging, which would let thin strokes fade
  // below the half-lit line and vanish.
  const int width = columns_ * kChafaCellPixels;
  const int height = rows_ * kChafaCellPixels;
  region_rgba_lit_wins(screen, region_, lit_, width, height, rgba_);

  const auto row_bytes = static_cast<std::size_t>(width) * 4;
  const auto cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  shapes_.assign(cells, 0);
  unknown_.clear();
  if (known_.size() > kKnownShapes) known_.clear();
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const std::size_t left = cell % static_cast<std::size_t>(columns_) * kChafaCellPixels * 4;
    const std::size_t top = cell / static_cast<std::size_t>(columns_) * kChafaCellPixels;
    std::uint64_t shape = 0;
    for (std::size_t y = 0; y < kChafaCellPixels; ++y) {
      const std::uint8_t* pixel = rgba_.data() + (top + y) * row_bytes + left;
      for (std::size_t x = 0; x < kChafaCellPixels; ++x, pixel += 4) {
        shape = shape << 1 | static_cast<std::uint64_t>((pixel[0] | pixel[1] | pixel[2]) != 0);
      }
    }
    shapes_[cell] = shape;
    if (known_.try_emplace(shape, U'\0').second) unknown_.push_back(shape);
  }
  if (!unknown_.empty()) match(unknown_);
  for (std::size_t cell = 0; cell < cells; ++cell) cells_[cell] = known_.at(shapes_[cell]);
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
