#include "platform/window/gpu_tube.h"

#include <algorithm>
#include <cmath>

#include "platform/frame/picture_rows.h"
#include "platform/frame/sharp_taps.h"
#include "platform/look/persistence.h"
#include "platform/look/scan_lines.h"

namespace panel {
namespace {

constexpr int kRowsAtOnce = 64;
constexpr std::uint32_t kWhiteArgb = 0xFFFFFFFFu;

std::uint8_t unit_byte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

SDL_Rect sdl(const Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// The bands widened by reach_x columns and spread over reach_y rows either side, cut to
// width x height, one band a row, top first.
std::vector<FrameBand> widened(const std::vector<FrameBand>& bands, int reach_x, int reach_y,
                               int width, int height) {
  std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(height), {width, -1});
  for (const FrameBand& b : bands) {
    for (int y = std::max(0, b.row - reach_y); y <= std::min(height - 1, b.row + reach_y); ++y) {
      auto& [first, last] = spans[static_cast<std::size_t>(y)];
      first = std::min(first, std::max(0, b.first - reach_x));
      last = std::max(last, std::min(width - 1, b.last + reach_x));
    }
  }
  std::vector<FrameBand> out;
  for (int y = 0; y < height; ++y) {
    const auto [first, last] = spans[static_cast<std::size_t>(y)];
    if (first <= last) out.push_back({y, first, last});
  }
  return out;
}

}  // namespace

std::unique_ptr<GpuTube> GpuTube::make(SDL_Renderer* renderer, const ScreenView& view,
                                       Phosphor phosphor, const FrameLayout& layout) {
  std::unique_ptr<GpuTube> tube(new GpuTube(renderer, view, phosphor, layout));
  if (!tube->create()) return nullptr;
  return tube;
}

GpuTube::GpuTube(SDL_Renderer* renderer, const ScreenView& view, Phosphor phosphor,
                 const FrameLayout& layout)
    : renderer_(renderer),
      view_(view),
      layout_(layout),
      lit_(lit_color(phosphor)),
      tenth_seconds_(phosphor_data(phosphor).tenth_seconds),
      settle_seconds_(tenth_seconds_ * std::log10(1.0 / kSettledLight)),
      read_(static_cast<std::size_t>((view.width + 7) / 8) * static_cast<std::size_t>(view.height)),
      fades_(static_cast<std::size_t>(view.height)),
      rows_of_(covered_by(sharp_taps(view.height, layout.prescale_y, layout.dest.h), view.height)),
      columns_of_(
          covered_by(sharp_taps(view.width, layout.prescale_x, layout.dest.w), view.width)) {
  // The light's gaussian to the power 1 / gamma is a gaussian sqrt(gamma) times as wide: a
  // line's halo keeps its shape in the screen's values.
  kernel_ = glow_kernel(kGlowSpread * std::sqrt(kScreenGamma));
}

GpuTube::~GpuTube() {
  for (SDL_Texture* t : {picture_, light_, across_, glow_, prescaled_, frame_, scan_lines_}) {
    if (t != nullptr) SDL_DestroyTexture(t);
  }
}

bool GpuTube::create() {
  if (SDL_RenderTargetSupported(renderer_) == SDL_FALSE) return false;
  const int w = view_.width;
  const int h = view_.height;
  const auto target = [this](int tw, int th) {
    return SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
  };
  // Sent a few rows at a time; the renderer keeps no copy of it on this side.
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  // A phosphor whose light is gone within a refresh leaves no trail: its light is the picture.
  if (settle_seconds_ > kRefreshSeconds) {
    light_ = target(w, h);
    if (light_ == nullptr) return false;
  }
  glow_ = target(w, h);
  across_ = target(w, h);
  if (picture_ == nullptr || across_ == nullptr || glow_ == nullptr) {
    return false;
  }
  SDL_Texture* enlarged = glow_;
  if (layout_.linear_final) {
    prescaled_ = target(w * layout_.prescale_x, h * layout_.prescale_y);
    if (prescaled_ == nullptr) return false;
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    enlarged = prescaled_;
  }
  for (SDL_Texture* t : {picture_, lit(), across_, glow_}) {
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  }
  SDL_SetTextureColorMod(enlarged, lit_.r, lit_.g, lit_.b);
  const double rows_per_row = static_cast<double>(layout_.dest.h) / view_.height;
  const double depth = scan_line_depth(rows_per_row);
  if (depth > 0) {
    scan_lines_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                    1, layout_.dest.h);
    if (scan_lines_ == nullptr) return false;
    std::vector<std::uint32_t> gains(static_cast<std::size_t>(layout_.dest.h));
    for (int r = 0; r < layout_.dest.h; ++r) {
      const double at = (r + 0.5) / rows_per_row;
      // What passes full light is lost: a product cannot brighten.
      const double gain = std::min(1.0, beam_gain(at - std::floor(at), depth));
      const std::uint8_t v = unit_byte(std::pow(gain, 1 / kScreenGamma));
      gains[static_cast<std::size_t>(r)] = argb({v, v, v});
    }
    SDL_UpdateTexture(scan_lines_, nullptr, gains.data(), 4);
    if (SDL_SetTextureBlendMode(scan_lines_, SDL_BLENDMODE_MOD) != 0) return false;
  }
  if (prescaled_ != nullptr || scan_lines_ != nullptr) {
    frame_ = target(layout_.dest.w, layout_.dest.h);
    if (frame_ == nullptr) return false;
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    if (SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE) != 0) return false;
  }
  // Every blend mode that the tube draws with, asked once.
  if (SDL_SetTextureBlendMode(lit(), screen_) != 0 ||
      SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_ADD) != 0 ||
      SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE) != 0 ||
      SDL_SetTextureBlendMode(lit(), SDL_BLENDMODE_ADD) != 0 ||
      SDL_SetTextureBlendMode(across_, SDL_BLENDMODE_ADD) != 0 ||
      SDL_SetTextureBlendMode(glow_, SDL_BLENDMODE_NONE) != 0 ||
      (prescaled_ != nullptr && SDL_SetTextureBlendMode(prescaled_, SDL_BLENDMODE_NONE) != 0) ||
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND) != 0) {
    return false;
  }
  for (SDL_Texture* t : {light_, across_, glow_, prescaled_, frame_}) {
    if (t == nullptr) continue;
    if (SDL_SetRenderTarget(renderer_, t) != 0) return false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  return true;
}

std::pair<int, int> GpuTube::read_row(int y, bool& went_dark) {
  const auto bytes = static_cast<std::size_t>((view_.width + 7) / 8);
  const std::uint8_t* now = view_.memory.data() + view_.row_offsets[static_cast<std::size_t>(y)];
  std::uint8_t* was = read_.data() + static_cast<std::size_t>(y) * bytes;
  went_dark = false;
  std::size_t first = bytes;
  std::size_t last = 0;
  for (std::size_t b = 0; b < bytes; ++b) {
    if (now[b] == was[b]) continue;
    first = std::min(first, b);
    last = b;
    went_dark = went_dark || (was[b] & ~now[b]) != 0;
    was[b] = now[b];
  }
  if (first > last) return {view_.width, -1};
  return {static_cast<int>(first) * 8, std::min(view_.width - 1, static_cast<int>(last) * 8 + 7)};
}

void GpuTube::upload(std::span<const int> rows) {
  const auto across = static_cast<std::size_t>(view_.width);
  for (std::size_t i = 0; i < rows.size();) {
    // A run of neighbouring rows, a few at a time.
    std::size_t n = 1;
    while (i + n < rows.size() && n < static_cast<std::size_t>(kRowsAtOnce) &&
           rows[i + n] == rows[i] + static_cast<int>(n)) {
      ++n;
    }
    texels_.resize(n * across);
    for (std::size_t k = 0; k < n; ++k) {
      decode_row(view_, rows[i + k], kWhiteArgb, {texels_.data() + k * across, across});
    }
    const SDL_Rect to{0, rows[i], view_.width, static_cast<int>(n)};
    SDL_UpdateTexture(picture_, &to, texels_.data(), view_.width * 4);
    i += n;
  }
}

// Each pixel's light: 1 where the picture is lit; where it is dark, what the phosphor kept of
// it. A row is darkened only while it fades; once the light left would be below the darkest
// shade, the row is the picture again, so that no rounding keeps a glimmer.
void GpuTube::light(std::span<const int> changed, double seconds) {
  clock_ += seconds;
  // A pixel found dark went dark at most a refresh ago.
  const double fresh = std::min(seconds, kRefreshSeconds);
  std::vector<std::pair<int, int>> change(static_cast<std::size_t>(view_.height), {0, -1});
  std::vector<std::uint8_t> dark(static_cast<std::size_t>(view_.height), 0);
  for (const int y : changed) {
    bool went_dark = false;
    change[static_cast<std::size_t>(y)] = read_row(y, went_dark);
    dark[static_cast<std::size_t>(y)] = went_dark ? 1 : 0;
  }
  std::vector<FrameBand> copied;
  if (light_ == nullptr) {
    for (int y = 0; y < view_.height; ++y) {
      const auto [first, last] = change[static_cast<std::size_t>(y)];
      if (first <= last) copied.push_back({y, first, last});
    }
    spread(copied);
    return;
  }
  std::vector<FrameBand> darkened_fresh;  // fading since this refresh
  std::vector<FrameBand> darkened;        // fading from before
  std::vector<FrameBand> moved;
  fading_rows_ = 0;
  for (int y = 0; y < view_.height; ++y) {
    const auto row = static_cast<std::size_t>(y);
    const auto [first, last] = change[row];
    Fade& fade = fades_[row];
    const bool was_fading = fade.first <= fade.last;
    if (!was_fading && dark[row] == 0) {
      // Only newly lit pixels in a settled row: the row is the picture.
      if (first <= last) copied.push_back({y, first, last});
      continue;
    }
    if (dark[row] != 0) fade.until = clock_ - fresh + settle_seconds_;
    if (!was_fading) fade = {fade.until, first, last};
    if (first <= last) fade = {fade.until, std::min(fade.first, first), std::max(fade.last, last)};
    if (fade.until <= clock_) {
      copied.push_back({y, fade.first, fade.last});
      fade = {};
      continue;
    }
    ++fading_rows_;
    (was_fading ? darkened : darkened_fresh).push_back({y, fade.first, fade.last});
  }
  SDL_SetRenderTarget(renderer_, light_);
  for (const auto& [bands, age] :
       {std::pair{&darkened, seconds}, std::pair{&darkened_fresh, fresh}}) {
    if (bands->empty()) continue;
    // What the light keeps is a product in the screen's values too: a black of this alpha over
    // it leaves the phosphor's decay to the power 1 / gamma.
    const double kept = std::pow(10.0, -age / tenth_seconds_ / kScreenGamma);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, unit_byte(1 - kept));
    std::vector<SDL_Rect> rects;
    for (const Rect& r : band_runs(*bands)) rects.push_back(sdl(r));
    SDL_RenderFillRects(renderer_, rects.data(), static_cast<int>(rects.size()));
    // The lit picture over it: lit pixels at full light at once.
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_ADD);
    for (const SDL_Rect& r : rects) SDL_RenderCopy(renderer_, picture_, &r, &r);
  }
  SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
  for (const Rect& r : band_runs(copied)) {
    const SDL_Rect at = sdl(r);
    SDL_RenderCopy(renderer_, picture_, &at, &at);
  }
  moved.reserve(copied.size() + darkened.size() + darkened_fresh.size());
  for (const auto* bands : {&copied, &darkened, &darkened_fresh}) {
    moved.insert(moved.end(), bands->begin(), bands->end());
  }
  std::sort(moved.begin(), moved.end(),
            [](const FrameBand& a, const FrameBand& b) { return a.row < b.row; });
  spread(moved);
}

void GpuTube::copy_within(SDL_Texture* texture, const std::vector<Rect>& rects, int dx, int dy,
                          double weight) {
  const std::uint8_t w = unit_byte(weight);
  SDL_SetTextureColorMod(texture, w, w, w);
  for (const Rect& r : rects) {
    // The source under r, cut to the texture.
    const int x0 = std::max(0, r.x - dx);
    const int y0 = std::max(0, r.y - dy);
    const int x1 = std::min(view_.width, r.x + r.w - dx);
    const int y1 = std::min(view_.height, r.y + r.h - dy);
    if (x1 <= x0 || y1 <= y0) continue;
    const SDL_Rect from{x0, y0, x1 - x0, y1 - y0};
    const SDL_Rect to{x0 + dx, y0 + dy, x1 - x0, y1 - y0};
    SDL_RenderCopy(renderer_, texture, &from, &to);
  }
}

// The halo: each pixel's light spread along its row by the gaussian, then down the columns,
// in weighted offset copies, and the light screened over it. What was spread along the rows
// is kept: only the rows whose light moved are spread along again.
void GpuTube::spread(const std::vector<FrameBand>& moved) {
  const std::vector<FrameBand> along = widened(moved, kGlowReach, 0, view_.width, view_.height);
  const std::vector<FrameBand> glowing = widened(along, 0, kGlowReach, view_.width, view_.height);
  SDL_Texture* light = lit();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  const auto pass = [&](SDL_Texture* into, SDL_Texture* from, const std::vector<FrameBand>& bands,
                        bool down, double strength) {
    SDL_SetRenderTarget(renderer_, into);
    std::vector<Rect> rects = band_runs(bands);
    for (const Rect& r : rects) {
      const SDL_Rect at = sdl(r);
      SDL_RenderFillRect(renderer_, &at);
    }
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_ADD);
    for (std::size_t t = 0; t < kernel_.size(); ++t) {
      const int off = static_cast<int>(t) - kGlowReach;
      copy_within(from, rects, down ? 0 : off, down ? off : 0, strength * kernel_[t]);
    }
    return rects;
  };
  pass(across_, light, along, false, 1.0);
  const std::vector<Rect> rects = pass(glow_, across_, glowing, true, kScreenGlowStrength);
  // The light screened over its halo: light and halo together never pass full light, and a
  // stroke that fades is brightened by its halo only as much as it is dark.
  SDL_SetTextureBlendMode(light, screen_);
  copy_within(light, rects, 0, 0, 1.0);
  compose(glowing, false);
}

// The frame: the glowing light scaled into dest in the phosphor's colour, the scan lines
// multiplied in, only under the picture rows given, or all of it.
void GpuTube::compose(const std::vector<FrameBand>& glowing, bool whole) {
  const Rect& d = layout_.dest;
  std::vector<FrameBand> bands;
  std::vector<Rect> picture_rects;
  if (whole) {
    for (int r = 0; r < d.h; ++r) bands.push_back({r, 0, d.w - 1});
    picture_rects.push_back({0, 0, view_.width, view_.height});
  } else {
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(d.h), {d.w, -1});
    for (const FrameBand& b : glowing) {
      const auto [top, bottom] = rows_of_[static_cast<std::size_t>(b.row)];
      const int left = columns_of_[static_cast<std::size_t>(b.first)].first;
      const int right = columns_of_[static_cast<std::size_t>(b.last)].second;
      for (int r = top; r <= bottom; ++r) {
        auto& [first, last] = spans[static_cast<std::size_t>(r)];
        first = std::min(first, left);
        last = std::max(last, right);
      }
    }
    for (int r = 0; r < d.h; ++r) {
      const auto [first, last] = spans[static_cast<std::size_t>(r)];
      if (first <= last) bands.push_back({r, first, last});
    }
    picture_rects = band_runs(glowing);
  }
  if (frame_ != nullptr && !bands.empty()) {
    SDL_Texture* source = glow_;
    if (prescaled_ != nullptr) {
      // Enlarged by whole numbers first, so that the last, linear step keeps the rows even.
      SDL_SetRenderTarget(renderer_, prescaled_);
      for (const Rect& r : picture_rects) {
        const SDL_Rect from = sdl(r);
        const SDL_Rect to{r.x * layout_.prescale_x, r.y * layout_.prescale_y,
                          r.w * layout_.prescale_x, r.h * layout_.prescale_y};
        SDL_RenderCopy(renderer_, glow_, &from, &to);
      }
      source = prescaled_;
    }
    SDL_SetRenderTarget(renderer_, frame_);
    const std::vector<Rect> rects = band_runs(bands);
    const SDL_Rect all{0, 0, d.w, d.h};
    for (const Rect& r : rects) {
      // The whole source over the whole frame, drawn only within r: every pixel blends the
      // texels it would in a frame drawn at once.
      const SDL_Rect clip = sdl(r);
      SDL_RenderSetClipRect(renderer_, &clip);
      SDL_RenderCopy(renderer_, source, nullptr, &all);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (scan_lines_ != nullptr) {
      for (const Rect& r : rects) {
        const SDL_Rect from{0, r.y, 1, r.h};
        const SDL_Rect to = sdl(r);
        SDL_RenderCopy(renderer_, scan_lines_, &from, &to);
      }
    }
  }
  SDL_SetRenderTarget(renderer_, nullptr);
}

void GpuTube::update(std::span<const int> changed, double seconds, bool whole) {
  upload(changed);
  light(changed, seconds);
  if (whole) compose({}, true);
}

void GpuTube::draw(const SDL_Rect& dest) {
  SDL_RenderCopy(renderer_, frame_ != nullptr ? frame_ : glow_, nullptr, &dest);
}

}  // namespace panel
