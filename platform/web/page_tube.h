// The tube's look on the page, for the module built with it (panelNNN-crt): the window's one
// model of the tube over the run's display memory, the rows the page saw change read at once
// and what moved put into the page's canvas at its next frame, a rectangle at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/display_choices.h"
#include "platform/frame/frame_geometry.h"
#include "platform/look/crt_picture.h"
#include "platform/phosphor.h"
#include "platform/screen_view.h"

namespace panel {

class PageTube {
 public:
  // The phosphor's time to a tenth in seconds, and the light below which a pixel is black.
  static double tenth_seconds(Phosphor phosphor);
  static double settled_light();

  // The tube in phosphor over view of memory, laid out in a frame of w x h at these prescales.
  void lay_out(Phosphor phosphor, View view, int w, int h, int prescale_x, int prescale_y,
               bool linear_final);
  // Anew over memory: every row read, lit at once, and all of it put in the page.
  void start(const ScreenView& memory);
  // Picture rows first to last changed, read at the next read().
  void changed(int first, int last);
  // The rows that changed read, seconds after the light last moved.
  void read(double seconds);
  // The frame seconds after the light last moved, with the last glimmer gone once settled;
  // what moved goes to the page. True while something still fades.
  bool frame(double seconds, bool settled);

 private:
  void move(const std::vector<int>& changed, double seconds);
  void put();

  Phosphor phosphor_ = Phosphor::White;
  View view_ = View::Whole;
  FrameLayout layout_;
  ScreenView shown_;
  std::optional<CrtPicture> picture_;
  // The columns of each frame row to paint at the next frame, none when first > last.
  std::vector<std::pair<int, int>> due_;
  std::vector<int> changed_;  // picture rows, top first
  std::vector<std::uint8_t> rgba_;
  std::vector<std::uint32_t> row_;
};

}  // namespace panel
