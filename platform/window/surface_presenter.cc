#include "platform/window/surface_presenter.h"

#include <algorithm>
#include <chrono>

#include "platform/window/picture_rows.h"

namespace panel {
namespace {

// 0xAARRGGBB words as SDL lays out ARGB8888 and X11's usual 24-bit visual (RGB888) alike.
bool takes_our_words(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rmask == 0xFF0000u && format.Gmask == 0xFF00u &&
         format.Bmask == 0xFFu;
}

// A picture row with nothing lit, which a surface just cleared to black already shows.
bool dark(const ScreenView& view, int y) {
  const std::uint8_t* row = view.memory.data() + view.row_offsets[static_cast<std::size_t>(y)];
  return std::all_of(row, row + (view.width + 7) / 8, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

SurfacePresenter::SurfacePresenter(SDL_Window* window, const ScreenView& view, Size frame,
                                   Phosphor phosphor, Look look)
    : window_(window),
      view_(view),
      frame_(frame),
      lit_(argb(lit_color(phosphor))),
      phosphor_(phosphor),
      look_(look) {}

bool SurfacePresenter::fit(ShownPicture& shown) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  const Size output{surface->w, surface->h};
  if (surface == surface_ && output == output_) return true;
  surface_ = surface;
  output_ = output;
  painter_.emplace(view_, frame_, output);
  if (look_ == Look::Crt) crt_.emplace(view_, phosphor_, painter_->layout());
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  repainted_ = true;
  shown.forget();
  return true;
}

void SurfacePresenter::paint(const std::vector<int>& rows, const RowPainter& paint_row) {
  const Rect& d = painter_->layout().dest;
  const auto across = static_cast<std::size_t>(d.w);
  const bool direct = takes_our_words(*surface_->format);
  if (!direct) row_.resize(across);
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
  for (const int r : rows) {
    std::uint8_t* at = pixels + static_cast<std::ptrdiff_t>(d.y + r) * surface_->pitch +
                       static_cast<std::ptrdiff_t>(d.x) * surface_->format->BytesPerPixel;
    if (direct) {
      paint_row(r, {reinterpret_cast<std::uint32_t*>(at), across});
    } else {
      paint_row(r, row_);
      SDL_ConvertPixels(d.w, 1, SDL_PIXELFORMAT_ARGB8888, row_.data(), d.w * 4,
                        surface_->format->format, at, surface_->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

std::vector<int> SurfacePresenter::flat_rows(const std::vector<int>& changed) {
  if (!repainted_) return painter_->rows_under(changed);
  std::vector<int> lit_rows;
  for (const int y : changed) {
    if (!dark(view_, y)) lit_rows.push_back(y);
  }
  return painter_->rows_under(lit_rows);
}

// The trail fades by the time since the last present; a first one fades nothing.
std::vector<int> SurfacePresenter::crt_rows(const std::vector<int>& changed,
                                            HostClock::time_point at) {
  const double seconds =
      last_present_ ? std::chrono::duration<double>(at - *last_present_).count() : 0.0;
  last_present_ = at;
  std::vector<int> rows = crt_->update(changed, seconds);
  return repainted_ ? crt_->all_rows() : rows;
}

void SurfacePresenter::present(const std::vector<int>& changed, bool whole,
                               HostClock::time_point at) {
  std::vector<int> rows;
  if (crt_) {
    rows = crt_rows(changed, at);
    paint(rows, [this](int r, std::span<std::uint32_t> out) { crt_->paint_row(r, out); });
  } else {
    rows = flat_rows(changed);
    paint(rows, [this](int r, std::span<std::uint32_t> out) { painter_->paint_row(r, lit_, out); });
  }
  if (whole || repainted_) {
    SDL_UpdateWindowSurface(window_);
    repainted_ = false;
    return;
  }
  // One rectangle for each run of neighbouring rows.
  const Rect& d = painter_->layout().dest;
  rects_.clear();
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i + 1;
    while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
    rects_.push_back({d.x, d.y + rows[i], d.w, static_cast<int>(end - i)});
    i = end;
  }
  if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

}  // namespace panel
