// The environment the programs read, one row a variable: the code that reads one names it by
// its row, and --help's Environment section prints the rows, so that no switch is hidden.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace panel {

struct EnvironmentVariable {
  const char* name;       // for getenv
  std::string_view help;  // a line for --help
  // The values a switch of the programs' own takes; none: any value, the system's to read.
  std::array<std::string_view, 2> values = {};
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
    "1: the window says on standard error which path presents the picture", {"1"}};

// In the order --help lists them.
inline constexpr std::array kEnvironment{
  kDisplayEnv, kWaylandDisplayEnv, kSdlVideoDriverEnv,
  kTermEnv, kTermProgramEnv, kKittyWindowEnv, kTmuxEnv, kScreenSessionEnv,
  kConfigHomeEnv, kHomeEnv,
  kTemporaryFolderEnv,
  kSayPresentEnv,
};
// clang-format on

// Why value (as getenv gives it) is none of those a switch takes: "PANEL_SAY_PRESENT: 'yes' is
// not 1"; nothing when it is one, or unset, or the switch takes any value.
inline std::optional<std::string> switch_problem(const EnvironmentVariable& variable,
                                                 const char* value) {
  if (value == nullptr || variable.values[0].empty()) return std::nullopt;
  std::string names;
  for (const std::string_view allowed : variable.values) {
    if (allowed.empty()) continue;
    if (allowed == value) return std::nullopt;
    names += (names.empty() ? "" : ", ") + std::string(allowed);
  }
  return std::string(variable.name) + ": '" + value + "' is not " +
         (variable.values[1].empty() ? "" : "one of ") + names;
}

}  // namespace panel
