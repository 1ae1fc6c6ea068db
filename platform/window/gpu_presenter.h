// The picture through SDL's renderer: a streaming texture that the GPU copies to the screen.
// At whole scales it holds the picture a texel a pixel and the GPU enlarges it by nearest
// neighbour; elsewhere it is already scaled to the frame, so every present is one plain copy.
// In the tube's look the texture holds the frame as the tube's one model shows it
// (platform/look/), worked out again only under light that moved, as on the surface path.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/window/frame_presenter.h"

namespace panel {

class GpuPresenter final : public FramePresenter {
 public:
  // Takes the renderer.
  GpuPresenter(SDL_Renderer* renderer, const ScreenView& view, Size frame, Phosphor phosphor,
               Look look);
  ~GpuPresenter() override;
  GpuPresenter(const GpuPresenter&) = delete;
  GpuPresenter& operator=(const GpuPresenter&) = delete;

  OutputFit fit() override;
  void draw(const ScreenChange& change) override;
  void lost() override {}
  std::string_view name() const override { return "gpu"; }

 private:
  void upload(const ScreenChange& change);
  void upload_strip();
  // Works out the rectangles of the texture given, a row at a time, and sends them up.
  void upload_rects(const std::vector<Rect>& rects,
                    const std::function<void(const FrameBand&, std::span<std::uint32_t>)>& paint);

  SDL_Renderer* renderer_;
  SDL_Texture* picture_ = nullptr;
  SDL_Texture* strip_texture_ = nullptr;  // the strip a texel a pixel
  bool texture_new_ = false;              // nothing in it yet: every row goes up
  std::vector<std::uint32_t> texels_;     // the changed rows, as they go up
};

}  // namespace panel
