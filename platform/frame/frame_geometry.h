// Where the picture goes in an output of some size (the window, the page's canvas): framed as
// a 4:3 monitor or pixel for pixel, fitted and centred, scaled by whole numbers where it can be
// and by sharp bilinear where it cannot.
#pragma once

#include "platform/display_choices.h"
#include "platform/screen_view.h"

namespace panel {

struct Size {
  int w = 0;
  int h = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

// The frame's proportions at one screen pixel per picture column.
Size frame_size(Size picture, Aspect aspect);

struct FrameLayout {
  Rect dest;  // where the picture lands in the output, centred, black around it
  // The picture is first enlarged by these whole numbers with nearest neighbour...
  int prescale_x = 1;
  int prescale_y = 1;
  // ...and then, only when that does not land exactly on dest, scaled the rest of the way
  // with linear filtering, so that every row keeps the same thickness give or take a blend
  // (made smaller, a lit pixel wins the screen pixel it falls to).
  bool linear_final = false;
};

FrameLayout layout_frame(Size picture, Size frame, Size output);

// The drawing area, x 64 to 575 and rows 0 to 255: what --view panel shows.
inline constexpr Rect kDrawingArea{64, 0, 512, 256};

// The part of whole that is shown: all of it, or the drawing area (its left edge
// falls on a byte, so the view is the same memory with other row offsets).
ScreenView shown_part(const ScreenView& whole, View view);
// The frame's proportions for that part: the drawing area keeps the shape it has inside the
// whole frame on the monitor.
Size shown_frame(Size whole, Aspect aspect, View view);

// The largest whole scale at which the frame fits in usable, at least 1.
int fitting_scale(Size frame, Size usable);

// What a window manager draws around a window, at the most the usual desktops do: a border at
// each side and a title bar above.
inline constexpr Size kWindowManagerFrame{16, 40};

struct OpeningScale {
  int scale = 1;
  bool reduced = false;  // the scale asked for did not fit; scale is the largest that does
};

// The scale a window opens at, frame being its size at scale 1, on a screen whose usable part
// (the desktop's panels left out) is usable: asked (0 when none was) while the window fits
// there with the window manager's frame around it, else the largest scale that does, at
// least 1.
OpeningScale opening_scale(Size frame, Size usable, int asked);

}  // namespace panel
