#include "platform/window/gpu_presenter.h"

#include "platform/frame/picture_rows.h"

namespace panel {

GpuPresenter::GpuPresenter(SDL_Renderer* renderer, const ScreenView& view, Size frame,
                           std::uint32_t lit)
    : renderer_(renderer), view_(view), frame_(frame), lit_(lit) {}

GpuPresenter::~GpuPresenter() {
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  SDL_DestroyRenderer(renderer_);
}

bool GpuPresenter::fit(ShownPicture& shown) {
  Size output;
  if (SDL_GetRendererOutputSize(renderer_, &output.w, &output.h) != 0) return false;
  if (output == output_ && picture_ != nullptr) return true;
  output_ = output;
  painter_.emplace(view_, frame_, output);
  const Size texture = painter_->whole_scale()
                           ? Size{view_.width, view_.height}
                           : Size{painter_->layout().dest.w, painter_->layout().dest.h};
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               texture.w, texture.h);
  if (picture_ == nullptr) return false;
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  shown.forget();  // a new texture holds nothing yet
  return true;
}

void GpuPresenter::upload(std::span<const int> changed) {
  if (changed.empty()) return;
  // The texture rows to work out again: the picture's own, or the frame rows that blend them.
  const bool whole = painter_->whole_scale();
  const std::vector<int> rows =
      whole ? std::vector<int>(changed.begin(), changed.end()) : painter_->rows_under(changed);
  const int width = whole ? view_.width : painter_->layout().dest.w;
  const auto across = static_cast<std::size_t>(width);
  // Runs of neighbouring rows go up in one update each.
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i + 1;
    while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
    texels_.resize((end - i) * across);
    for (std::size_t k = i; k < end; ++k) {
      const std::span<std::uint32_t> line(texels_.data() + (k - i) * across, across);
      if (whole) {
        decode_row(view_, rows[k], lit_, line);
      } else {
        painter_->paint_row(rows[k], lit_, line);
      }
    }
    const SDL_Rect rect{0, rows[i], width, static_cast<int>(end - i)};
    SDL_UpdateTexture(picture_, &rect, texels_.data(), width * 4);
    i = end;
  }
}

void GpuPresenter::draw(const ScreenChange& change) {
  upload(change.rows);
  // Every present is a whole frame: the renderer may hand back any of its buffers.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const Rect& d = painter_->layout().dest;
  const SDL_Rect dest{d.x, d.y, d.w, d.h};
  SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

}  // namespace panel
