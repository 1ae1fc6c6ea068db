// The window's keyboard as the PC gave it to the program: the few keys it has codes for, the
// typed characters as ASCII, and the window's own keys, which never reach the program.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace panel {

enum class WindowCommand : std::uint8_t {
  None,
  ToggleFullscreen,  // F11, Alt+Enter
  SaveScreenshot,    // F12
  Interrupt,         // Ctrl+C
  Quit,              // Ctrl+Alt+Q: ends the program as closing the window does
  ShowKeys,          // F1: the keys of the moment in the title, or no more
};

struct KeyAction {
  std::optional<std::uint8_t> code;  // for the program
  WindowCommand command = WindowCommand::None;
};

// A key going down. Printable characters come as text instead (text_codes), so that Shift,
// Caps Lock and the keyboard layout are applied as typed.
KeyAction key_down_action(SDL_Keycode key, std::uint16_t modifiers);

// In a kiosk the window's own keys do nothing, and only Quit ends the program.
KeyAction kiosk_action(KeyAction action);

// The codes of typed text: printable ASCII as itself; any other character gives none.
std::vector<std::uint8_t> text_codes(const char* utf8);

}  // namespace panel
