#include "platform/window/key_map.h"

#include <array>

namespace panel {
namespace {

struct KeyCode {
  SDL_Keycode key;
  std::uint8_t code;
};

// clang-format off
constexpr std::array<KeyCode, 5> kControlKeys{{
  {SDLK_RETURN,    13},  // Return
  {SDLK_KP_ENTER,  13},  // keypad Enter: the same code on the PC
  {SDLK_ESCAPE,    27},
  {SDLK_BACKSPACE,  8},
  {SDLK_TAB,        9},
}};
// clang-format on

bool is_enter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

}  // namespace

KeyAction key_down_action(SDL_Keycode key, std::uint16_t modifiers) {
  // Alt+Enter is full screen in every emulator the user has met; it is never the PC's Enter.
  if (key == SDLK_F11 || (is_enter(key) && (modifiers & KMOD_ALT) != 0))
    return {std::nullopt, WindowCommand::ToggleFullscreen};
  // Ctrl+Enter is the line feed on the PC's keyboard, Enter alone the carriage return.
  if (is_enter(key) && (modifiers & KMOD_CTRL) != 0) return {10, WindowCommand::None};
  if (key == SDLK_F12) return {std::nullopt, WindowCommand::SaveScreenshot};
  if (key == SDLK_F1) return {std::nullopt, WindowCommand::ShowKeys};
  if (key == SDLK_q && (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) != 0)
    return {std::nullopt, WindowCommand::Quit};
  if (key == SDLK_c && (modifiers & KMOD_CTRL) != 0)
    return {std::nullopt, WindowCommand::Interrupt};
  for (const KeyCode& k : kControlKeys) {
    if (k.key == key) return {k.code, WindowCommand::None};
  }
  return {};
}

KeyAction kiosk_action(KeyAction action) {
  if (action.command != WindowCommand::Quit) action.command = WindowCommand::None;
  return action;
}

std::vector<std::uint8_t> text_codes(const char* utf8) {
  std::vector<std::uint8_t> codes;
  for (const char* p = utf8; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x20 && byte < 0x7F) {
      codes.push_back(byte);
    } else if (byte >= 0x80) {
      // One character beyond ASCII, all of its bytes: no code the PC would have given.
      while ((static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) ++p;
    }
  }
  return codes;
}

}  // namespace panel
