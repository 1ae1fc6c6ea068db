// What the window is asked to be, known before SDL is loaded: the launcher fills it in, the
// window module reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display_choices.h"
#include "platform/frame/help_strip.h"
#include "platform/phosphor.h"

namespace panel {

// A picture of the window's own, a word a pixel, 0xAARRGGBB, row after row.
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

struct WindowSettings {
  std::string program;  // names the window and the screenshots
  Phosphor phosphor = Phosphor::White;
  Aspect aspect = Aspect::Monitor;
  int scale = 0;  // window size in frames; 0 picks the largest that fits the screen
  bool fullscreen = false;
  Present present = Present::Auto;
  View view = View::Panel;
  // A prop screen: the pointer always hidden, no window keys but Ctrl+Alt+Q, no hints.
  bool kiosk = false;
  // The built-in demo plays: what is typed is dropped, so no hint asks for the program's keys.
  bool demo = false;
  ArgbImage icon;  // none when empty
  // The help strip's lettering; without it (a kiosk) the window has no strip.
  StripFont strip_font;
  // Done when the display goes away under the window, before the program ends with
  // kExitDisplayLost: display memory still holds what the window last showed.
  std::function<void()> display_lost;
  Look look = Look::Flat;
};

}  // namespace panel
