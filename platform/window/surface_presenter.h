// The picture through SDL's window surface, with no GPU and no GL: the frame is worked out on
// the CPU straight into the window's pixels, and only the rectangles under changed picture
// rows are sent to the screen again. In the tube's look, those under light that still fades
// as well, until it has settled.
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

class SurfacePresenter final : public Presenter {
 public:
  // The tube's trail fades by clock.
  SurfacePresenter(SDL_Window* window, const ScreenView& view, Size frame, Phosphor phosphor,
                   Look look, std::function<HostClock::time_point()> clock);

  bool fit(ShownPicture& shown) override;
  WatchedBytes watched() const override { return every_byte(view_); }
  void draw(const ScreenChange& change) override;
  void lost() override { surface_ = nullptr; }
  bool settling() const override { return crt_ && crt_->fading(); }
  std::string_view name() const override { return "surface"; }
  void show_strip(StripBitmap strip) override;

 private:
  // Paints the rectangles of dest given, a row at a time.
  using RowPainter = std::function<void(const FrameBand&, std::span<std::uint32_t>)>;
  void paint(const std::vector<Rect>& rects, const RowPainter& paint_row);
  std::vector<Rect> flat_rects(std::span<const int> changed);
  std::vector<Rect> crt_rects(std::span<const int> changed);
  // The strip into the surface, cut to it; the rectangle it covers, empty when none.
  SDL_Rect paint_strip();

  SDL_Window* window_;
  const ScreenView& view_;
  Size frame_;
  std::uint32_t lit_;
  Phosphor phosphor_;
  Look look_;
  SDL_Surface* surface_ = nullptr;  // the window's; SDL frees it
  Size output_{};
  std::optional<FramePainter> painter_;
  std::optional<CrtPicture> crt_;
  std::function<HostClock::time_point()> clock_;  // the host's, which a test may set
  std::optional<HostClock::time_point> last_present_;
  std::optional<StripBitmap> strip_;
  StripPlace strip_place_{};
  bool strip_new_ = false;          // not yet in the surface
  bool repainted_ = false;          // cleared and drawn anew: all of it goes up
  std::vector<std::uint32_t> row_;  // for a surface not in our word order
  std::vector<SDL_Rect> rects_;
};

}  // namespace panel
