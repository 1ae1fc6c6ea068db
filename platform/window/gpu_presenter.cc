#include "platform/window/gpu_presenter.h"

#include <chrono>

#include "platform/window/picture_rows.h"

namespace panel {

GpuPresenter::GpuPresenter(SDL_Renderer* renderer, const ScreenView& view, Size frame,
                           Phosphor phosphor, Look look)
    : renderer_(renderer),
      view_(view),
      frame_(frame),
      lit_(argb(lit_color(phosphor))),
      phosphor_(phosphor),
      look_(look) {}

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
  if (look_ == Look::Crt) crt_.emplace(view_, phosphor_, painter_->layout());
  const Size texture = painter_->whole_scale() && !crt_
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

void GpuPresenter::upload_rows(
    const std::vector<int>& rows, int width,
    const std::function<void(int, std::span<std::uint32_t>)>& paint_row) {
  const auto across = static_cast<std::size_t>(width);
  // Runs of neighbouring rows go up in one update each.
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i + 1;
    while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
    texels_.resize((end - i) * across);
    for (std::size_t k = i; k < end; ++k) {
      paint_row(rows[k], {texels_.data() + (k - i) * across, across});
    }
    const SDL_Rect rect{0, rows[i], width, static_cast<int>(end - i)};
    SDL_UpdateTexture(picture_, &rect, texels_.data(), width * 4);
    i = end;
  }
}

void GpuPresenter::upload(const std::vector<int>& changed, HostClock::time_point at) {
  if (crt_) {
    // The trail fades by the time since the last present; a first one fades nothing.
    const double seconds =
        last_present_ ? std::chrono::duration<double>(at - *last_present_).count() : 0.0;
    last_present_ = at;
    upload_rows(crt_->update(changed, seconds), painter_->layout().dest.w,
                [this](int r, std::span<std::uint32_t> out) { crt_->paint_row(r, out); });
    return;
  }
  if (changed.empty()) return;
  // The texture rows to work out again: the picture's own, or the frame rows that blend them.
  if (painter_->whole_scale()) {
    upload_rows(changed, view_.width,
                [this](int y, std::span<std::uint32_t> out) { decode_row(view_, y, lit_, out); });
  } else {
    upload_rows(painter_->rows_under(changed), painter_->layout().dest.w,
                [this](int r, std::span<std::uint32_t> out) { painter_->paint_row(r, lit_, out); });
  }
}

void GpuPresenter::present(const std::vector<int>& changed, bool, HostClock::time_point at) {
  upload(changed, at);
  // Every present is a whole frame: the renderer may hand back any of its buffers.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const Rect& d = painter_->layout().dest;
  const SDL_Rect dest{d.x, d.y, d.w, d.h};
  SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

}  // namespace panel
