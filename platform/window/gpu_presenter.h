// The picture through SDL's renderer: a streaming texture that the GPU copies to the screen.
// At whole scales it holds the picture a texel a pixel and the GPU enlarges it by nearest
// neighbour; elsewhere it is already scaled to the frame, so every present is one plain copy.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/frame/frame_painter.h"
#include "platform/window/presenter.h"

namespace panel {

class GpuPresenter final : public Presenter {
 public:
  // Takes the renderer.
  GpuPresenter(SDL_Renderer* renderer, const ScreenView& view, Size frame, std::uint32_t lit);
  ~GpuPresenter() override;
  GpuPresenter(const GpuPresenter&) = delete;
  GpuPresenter& operator=(const GpuPresenter&) = delete;

  bool fit(ShownPicture& shown) override;
  WatchedBytes watched() const override { return every_byte(view_); }
  void draw(const ScreenChange& change) override;
  void lost() override {}
  std::string_view name() const override { return "gpu"; }

 private:
  void upload(std::span<const int> changed);

  SDL_Renderer* renderer_;
  const ScreenView& view_;
  Size frame_;
  std::uint32_t lit_;
  SDL_Texture* picture_ = nullptr;
  Size output_{};
  std::optional<FramePainter> painter_;
  std::vector<std::uint32_t> texels_;  // the changed rows, as they go up
};

}  // namespace panel
