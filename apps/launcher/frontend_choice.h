// Which frontend a run takes when the command line does not say: a pure decision over what the
// program finds around it, kept apart from the looking so that it can be tested as a table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/display_choices.h"

namespace panel {

// How the display and the keyboard are stood in for.
enum class Frontend : std::uint8_t {
  Window,    // a window on the graphical session, on the real clock
  Terminal,  // the picture in the terminal, on the real clock
  Headless,  // keys from a script, a virtual clock, no display
};

// clang-format off
inline constexpr std::array<Named<Frontend>, 3> kFrontendNames{{
  {"window",   Frontend::Window},
  {"terminal", Frontend::Terminal},
  {"headless", Frontend::Headless},
}};
// clang-format on

// What the program finds when it starts.
struct HostEnvironment {
  bool graphical_session = false;   // DISPLAY or WAYLAND_DISPLAY is set
  bool input_is_terminal = false;   // standard input
  bool output_is_terminal = false;  // standard output
  bool on_virtual_console = false;  // standard input is a Linux virtual console, /dev/ttyN
};

struct FrontendChoice {
  Frontend frontend = Frontend::Terminal;
  // Where the run goes when that frontend cannot start.
  std::optional<Frontend> fallback;
};

// The window on a graphical session, and on a virtual console too, where SDL draws through
// KMS/DRM; the terminal everywhere else. A window that will not open falls back to the
// terminal when standard input and output are one.
FrontendChoice choose_frontend(const HostEnvironment& found);

// Whether a terminal's name is that of a Linux virtual console: /dev/tty and a number.
bool is_virtual_console(std::string_view tty_name);

// Looks at the environment and the standard streams.
HostEnvironment host_environment();

}  // namespace panel
