#include "platform/window/gpu_presenter.h"

#include <algorithm>

#include "platform/frame/picture_rows.h"

namespace panel {
namespace {

constexpr int kRowsAtOnce = 64;

}  // namespace

GpuPresenter::GpuPresenter(SDL_Renderer* renderer, const ScreenView& view, Size frame,
                           Phosphor phosphor, Look look)
    : FramePresenter(view, frame, phosphor, look), renderer_(renderer) {}

GpuPresenter::~GpuPresenter() {
  if (strip_texture_ != nullptr) SDL_DestroyTexture(strip_texture_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  SDL_DestroyRenderer(renderer_);
}

OutputFit GpuPresenter::fit() {
  Size output;
  if (SDL_GetRendererOutputSize(renderer_, &output.w, &output.h) != 0) return OutputFit::Unable;
  if (output == output_ && picture_ != nullptr) return OutputFit::Same;
  lay_out(output);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  picture_ = nullptr;
  texture_new_ = true;  // a new texture holds nothing yet
  strip_new_ = strip_.has_value();
  // In the tube's look the texture is the frame, as the tube's model works it out.
  const Size texture = painter_->whole_scale() && !crt_
                           ? Size{view_.width, view_.height}
                           : Size{painter_->layout().dest.w, painter_->layout().dest.h};
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               texture.w, texture.h);
  if (picture_ == nullptr) return OutputFit::Unable;
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  return OutputFit::Anew;
}

void GpuPresenter::upload_rects(
    const std::vector<Rect>& rects,
    const std::function<void(const FrameBand&, std::span<std::uint32_t>)>& paint) {
  for (const Rect& rect : rects) {
    const auto across = static_cast<std::size_t>(rect.w);
    // A few rows at a time: the frame need not be held twice over on this side too.
    for (int y = rect.y; y < rect.y + rect.h; y += kRowsAtOnce) {
      const int rows = std::min(kRowsAtOnce, rect.y + rect.h - y);
      texels_.resize(static_cast<std::size_t>(rows) * across);
      for (int k = 0; k < rows; ++k) {
        paint({y + k, rect.x, rect.x + rect.w - 1},
              {texels_.data() + static_cast<std::size_t>(k) * across, across});
      }
      const SDL_Rect to{rect.x, y, rect.w, rows};
      SDL_UpdateTexture(picture_, &to, texels_.data(), rect.w * 4);
    }
  }
}

void GpuPresenter::upload(const ScreenChange& change) {
  const std::span<const int> changed = change.rows;
  if (crt_) {
    const std::vector<FrameBand>& bands = crt_update(change);
    upload_rects(
        band_runs(texture_new_ ? crt_->all_rows() : bands),
        [this](const FrameBand& band, std::span<std::uint32_t> out) { crt_->paint(band, out); });
    texture_new_ = false;
    return;
  }
  if (changed.empty()) return;
  // The texture rows to work out again: the picture's own, or the frame rows that blend them.
  if (painter_->whole_scale()) {
    upload_rects(whole_row_runs(changed, view_.width),
                 [this](const FrameBand& band, std::span<std::uint32_t> out) {
                   decode_row(view_, band.row, lit_, out);
                 });
  } else {
    upload_rects(whole_row_runs(painter_->rows_under(changed), painter_->layout().dest.w),
                 [this](const FrameBand& band, std::span<std::uint32_t> out) {
                   painter_->paint_row(band.row, lit_, out);
                 });
  }
}

void GpuPresenter::upload_strip() {
  if (!strip_ || !strip_new_) return;
  if (strip_texture_ == nullptr) {
    strip_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, strip_->width, strip_->height);
    if (strip_texture_ == nullptr) return;  // the picture goes on without its strip
    SDL_SetTextureScaleMode(strip_texture_, SDL_ScaleModeNearest);
  }
  texels_.resize(static_cast<std::size_t>(strip_->width) *
                 static_cast<std::size_t>(strip_->height));
  for (int r = 0; r < strip_->height; ++r) {
    strip_row(
        *strip_, 1, r, lit_,
        {texels_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(strip_->width),
         static_cast<std::size_t>(strip_->width)});
  }
  SDL_UpdateTexture(strip_texture_, nullptr, texels_.data(), strip_->width * 4);
  strip_new_ = false;
}

void GpuPresenter::draw(const ScreenChange& change) {
  upload(change);
  upload_strip();
  // Every present is a whole frame: the renderer may hand back any of its buffers.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const Rect& d = painter_->layout().dest;
  const SDL_Rect dest{d.x, d.y, d.w, d.h};
  SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
  if (strip_texture_ != nullptr) {
    const Rect& s = strip_place_.strip;
    const SDL_Rect strip{s.x, s.y, s.w, s.h};
    SDL_RenderCopy(renderer_, strip_texture_, nullptr, &strip);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace panel
