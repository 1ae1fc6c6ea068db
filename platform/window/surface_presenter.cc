#include "platform/window/surface_presenter.h"

#include <algorithm>

#include "platform/frame/picture_rows.h"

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
    : FramePresenter(view, frame, phosphor, look), window_(window) {}

OutputFit SurfacePresenter::fit() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return OutputFit::Unable;
  const Size output{surface->w, surface->h};
  if (surface == surface_ && output == output_) return OutputFit::Same;
  surface_ = surface;
  lay_out(output);
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  repainted_ = true;
  strip_new_ = true;
  return OutputFit::Anew;
}

SDL_Rect SurfacePresenter::paint_strip() {
  strip_new_ = false;
  const Rect& s = strip_place_.strip;
  const int left = std::max(0, s.x);
  const int right = std::min(surface_->w, s.x + s.w);
  const int bottom = std::min(surface_->h, s.y + s.h);
  if (!strip_ || right <= left || bottom <= s.y) return {0, 0, 0, 0};
  std::vector<std::uint32_t> line(static_cast<std::size_t>(s.w));
  const auto across = static_cast<std::size_t>(right - left);
  row_.resize(across);
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
  for (int y = s.y; y < bottom; ++y) {
    strip_row(*strip_, strip_place_.scale, y - s.y, lit_, line);
    std::copy_n(line.begin() + (left - s.x), across, row_.begin());
    std::uint8_t* at = pixels + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                       static_cast<std::ptrdiff_t>(left) * surface_->format->BytesPerPixel;
    SDL_ConvertPixels(right - left, 1, SDL_PIXELFORMAT_ARGB8888, row_.data(), (right - left) * 4,
                      surface_->format->format, at, surface_->pitch);
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return {left, s.y, right - left, bottom - s.y};
}

void SurfacePresenter::paint(const std::vector<Rect>& rects, const RowPainter& paint_row) {
  const Rect& d = painter_->layout().dest;
  const bool direct = takes_our_words(*surface_->format);
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
  for (const Rect& rect : rects) {
    const auto across = static_cast<std::size_t>(rect.w);
    if (!direct) row_.resize(across);
    for (int r = rect.y; r < rect.y + rect.h; ++r) {
      const FrameBand band{r, rect.x, rect.x + rect.w - 1};
      std::uint8_t* at =
          pixels + static_cast<std::ptrdiff_t>(d.y + r) * surface_->pitch +
          static_cast<std::ptrdiff_t>(d.x + rect.x) * surface_->format->BytesPerPixel;
      if (direct) {
        paint_row(band, {reinterpret_cast<std::uint32_t*>(at), across});
      } else {
        paint_row(band, row_);
        SDL_ConvertPixels(rect.w, 1, SDL_PIXELFORMAT_ARGB8888, row_.data(), rect.w * 4,
                          surface_->format->format, at, surface_->pitch);
      }
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

// One rectangle the frame's width for each run of neighbouring rows.
std::vector<Rect> SurfacePresenter::flat_rects(std::span<const int> changed) {
  std::vector<int> rows;
  if (repainted_) {
    std::vector<int> lit_rows;
    for (const int y : changed) {
      if (!dark(view_, y)) lit_rows.push_back(y);
    }
    rows = painter_->rows_under(lit_rows);
  } else {
    rows = painter_->rows_under(changed);
  }
  return whole_row_runs(rows, painter_->layout().dest.w);
}

std::vector<Rect> SurfacePresenter::crt_rects(const ScreenChange& change) {
  const std::vector<FrameBand>& bands = crt_update(change);
  return band_runs(repainted_ ? crt_->all_rows() : bands);
}

void SurfacePresenter::draw(const ScreenChange& change) {
  std::vector<Rect> rects;
  if (crt_) {
    rects = crt_rects(change);
    paint(rects,
          [this](const FrameBand& band, std::span<std::uint32_t> out) { crt_->paint(band, out); });
  } else {
    rects = flat_rects(change.rows);
    paint(rects, [this](const FrameBand& band, std::span<std::uint32_t> out) {
      painter_->paint_row(band.row, lit_, out);
    });
  }
  const SDL_Rect strip = strip_new_ ? paint_strip() : SDL_Rect{0, 0, 0, 0};
  if (change.whole || repainted_) {
    SDL_UpdateWindowSurface(window_);
    repainted_ = false;
    return;
  }
  const Rect& d = painter_->layout().dest;
  rects_.clear();
  for (const Rect& rect : rects) rects_.push_back({d.x + rect.x, d.y + rect.y, rect.w, rect.h});
  if (strip.w > 0) rects_.push_back(strip);
  if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

}  // namespace panel
