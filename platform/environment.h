// The environment the programs read, one row a variable: the code that reads one names it by
// its row, and --help's Environment section prints the rows, so that no switch is hidden.
#pragma once

#include <array>
#include <string_view>

namespace panel {

struct EnvironmentVariable {
  const char* name;       // for getenv
  std::string_view help;  // a line for --help
};

// clang-format off
inline constexpr EnvironmentVariable kDisplayEnv{"DISPLAY",
    "the X display: without --frontend the window opens there"};
inline constexpr EnvironmentVariable kWaylandDisplayEnv{"WAYLAND_DISPLAY",
    "a Wayland session: without --frontend the window opens there"};
inline constexpr EnvironmentVariable kSdlVideoDriverEnv{"SDL_VIDEODRIVER",
    "SDL's video drivers for the window (unset, off a Wayland session: x11, then kmsdrm on a "
    "virtual console)"};
inline constexpr EnvironmentVariable kTermEnv{"TERM",
    "the terminal's name: --graphics auto goes by it where the terminal does not answer"};
inline constexpr EnvironmentVariable kTermProgramEnv{"TERM_PROGRAM",
    "the terminal program, likewise"};
inline constexpr EnvironmentVariable kKittyWindowEnv{"KITTY_WINDOW_ID",
    "set in kitty, likewise"};
inline constexpr EnvironmentVariable kTmuxEnv{"TMUX",
    "set inside tmux: nothing is asked of the terminal, and no image is sent"};
inline constexpr EnvironmentVariable kScreenSessionEnv{"STY",
    "set inside screen, likewise"};
inline constexpr EnvironmentVariable kConfigHomeEnv{"XDG_CONFIG_HOME",
    "the settings file is $XDG_CONFIG_HOME/mp701e/settings where it is an absolute path"};
inline constexpr EnvironmentVariable kHomeEnv{"HOME",
    "else it is ~/.config/mp701e/settings"};
inline constexpr EnvironmentVariable kTemporaryFolderEnv{"TMPDIR",
    "where a movie for standard output, a device or a FIFO waits for the end (default: /tmp)"};
inline constexpr EnvironmentVariable kSayPresentEnv{"PANEL_SAY_PRESENT",
    "set to anything: the window says on standard error which path presents the picture "
    "and, with --look crt, where the tube is worked out"};

// In the order --help lists them.
inline constexpr std::array kEnvironment{
  kDisplayEnv, kWaylandDisplayEnv, kSdlVideoDriverEnv,
  kTermEnv, kTermProgramEnv, kKittyWindowEnv, kTmuxEnv, kScreenSessionEnv,
  kConfigHomeEnv, kHomeEnv,
  kTemporaryFolderEnv,
  kSayPresentEnv,
};
// clang-format on

}  // namespace panel
