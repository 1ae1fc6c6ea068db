// One way of putting the picture in the window: a screen output that draws only what lies
// under the picture rows that changed, and shows it.
#pragma once

#include <string_view>

#include "platform/frame/help_strip.h"
#include "platform/screen_output.h"

namespace panel {

class CrtPicture;

class Presenter : public ScreenOutput {
 public:
  // Follows the window's drawable size (larger than the window's on a HiDPI screen): laid out
  // anew when it changed, so that every row is drawn again.
  OutputFit fit() override = 0;
  // The window changed in a way that may have lost what it held (its size, its device).
  virtual void lost() = 0;
  // The help strip under the picture, shown from the next draw on. Given before the first fit,
  // it makes room for itself; without it the picture has the whole output.
  virtual void show_strip(StripBitmap strip) = 0;
  // In the tube's look, the tube as the window last showed it; none in the flat look.
  virtual const CrtPicture* tube() const = 0;
  // For the figures and the tests: "gpu" or "surface".
  virtual std::string_view name() const = 0;
};

}  // namespace panel
