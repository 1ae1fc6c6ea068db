// The picture through SDL's window surface, with no GPU and no GL: the frame is worked out on
// the CPU straight into the window's pixels, and only the rectangles under changed picture
// rows are sent to the screen again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/frame/frame_painter.h"
#include "platform/window/presenter.h"

namespace panel {

class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, const ScreenView& view, Size frame, std::uint32_t lit);

  bool fit(ShownPicture& shown) override;
  WatchedBytes watched() const override { return every_byte(view_); }
  void draw(const ScreenChange& change) override;
  void lost() override { surface_ = nullptr; }
  std::string_view name() const override { return "surface"; }

 private:
  void paint(const std::vector<int>& rows);

  SDL_Window* window_;
  const ScreenView& view_;
  Size frame_;
  std::uint32_t lit_;
  SDL_Surface* surface_ = nullptr;  // the window's; SDL frees it
  Size output_{};
  std::optional<FramePainter> painter_;
  bool repainted_ = false;          // cleared and drawn anew: all of it goes up
  std::vector<std::uint32_t> row_;  // for a surface not in our word order
  std::vector<SDL_Rect> rects_;
};

}  // namespace panel
