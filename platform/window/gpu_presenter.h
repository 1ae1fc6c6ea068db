// The picture through SDL's renderer: a streaming texture that the GPU copies to the screen.
// At whole scales it holds the picture a texel a pixel and the GPU enlarges it by nearest
// neighbour; elsewhere it is already scaled to the frame, so every present is one plain copy.
// In the tube's look the texture holds the frame as the tube shows it, its rows worked out
// again only under light that moved.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/frame/frame_painter.h"
#include "platform/look/crt_picture.h"
#include "platform/realtime/tick_clock.h"
#include "platform/window/presenter.h"

namespace panel {

class GpuPresenter final : public Presenter {
 public:
  // Takes the renderer; the tube's trail fades by clock.
  GpuPresenter(SDL_Renderer* renderer, const ScreenView& view, Size frame, Phosphor phosphor,
               Look look, std::function<HostClock::time_point()> clock);
  ~GpuPresenter() override;
  GpuPresenter(const GpuPresenter&) = delete;
  GpuPresenter& operator=(const GpuPresenter&) = delete;

  bool fit(ShownPicture& shown) override;
  WatchedBytes watched() const override { return every_byte(view_); }
  void draw(const ScreenChange& change) override;
  void lost() override {}
  bool settling() const override { return crt_ && crt_->fading(); }
  std::string_view name() const override { return "gpu"; }
  void show_strip(StripBitmap strip) override;

 private:
  void upload(std::span<const int> changed);
  void upload_strip();
  // Works out the rectangles of the texture given, a row at a time, and sends them up.
  void upload_rects(const std::vector<Rect>& rects,
                    const std::function<void(const FrameBand&, std::span<std::uint32_t>)>& paint);

  SDL_Renderer* renderer_;
  const ScreenView& view_;
  Size frame_;
  std::uint32_t lit_;
  Phosphor phosphor_;
  Look look_;
  SDL_Texture* picture_ = nullptr;
  Size output_{};
  std::optional<FramePainter> painter_;
  std::optional<CrtPicture> crt_;
  std::function<HostClock::time_point()> clock_;  // the host's, which a test may set
  std::optional<HostClock::time_point> last_present_;
  std::optional<StripBitmap> strip_;
  StripPlace strip_place_{};
  SDL_Texture* strip_texture_ = nullptr;  // the strip a texel a pixel
  bool strip_new_ = false;                // not yet in its texture
  bool texture_new_ = false;              // nothing in it yet: every row goes up
  std::vector<std::uint32_t> texels_;     // the changed rows, as they go up
};

}  // namespace panel
