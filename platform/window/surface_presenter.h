// The picture through SDL's window surface, with no GPU and no GL: the frame is worked out on
// the CPU straight into the window's pixels, and only the rectangles under changed picture
// rows are sent to the screen again. In the tube's look, those under light that still fades
// as well, until it has settled.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/window/frame_presenter.h"

namespace panel {

class SurfacePresenter final : public FramePresenter {
 public:
  SurfacePresenter(SDL_Window* window, const ScreenView& view, Size frame, Phosphor phosphor,
                   Look look);

  OutputFit fit() override;
  void draw(const ScreenChange& change) override;
  void lost() override { surface_ = nullptr; }
  std::string_view name() const override { return "surface"; }

 private:
  // Paints the rectangles of dest given, a row at a time.
  using RowPainter = std::function<void(const FrameBand&, std::span<std::uint32_t>)>;
  void paint(const std::vector<Rect>& rects, const RowPainter& paint_row);
  std::vector<Rect> flat_rects(std::span<const int> changed);
  std::vector<Rect> crt_rects(const ScreenChange& change);
  // The strip into the surface, cut to it; the rectangle it covers, empty when none.
  SDL_Rect paint_strip();

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window's; SDL frees it
  bool repainted_ = false;          // cleared and drawn anew: all of it goes up
  std::vector<std::uint32_t> row_;  // for a surface not in our word order
  std::vector<SDL_Rect> rects_;
};

}  // namespace panel
