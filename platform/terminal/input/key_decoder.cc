#include "platform/terminal/input/key_decoder.h"

namespace panel {
namespace {

constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kC1Csi = 0x9B;
constexpr std::uint8_t kC1Ss3 = 0x8F;

bool is_parameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool is_intermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool is_final(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

// How many continuation bytes follow a UTF-8 lead byte; 0 for a byte that leads nothing.
int continuation_bytes(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

TerminalKey code(std::uint8_t c) {
  return {TerminalKey::Kind::Code, c};
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<TerminalKey>& keys) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Ctrl+C and Ctrl+Z act at once, whatever came before them.
    if ((byte == kCtrlC || byte == kCtrlZ) && pending()) flush(keys);
    switch (state_) {
      case State::Ground:
        ground(byte, keys);
        break;
      case State::Escape:
        after_escape(byte, keys);
        break;
      case State::EscapeEscape:
        if (byte == '[' || byte == 'O') {
          after_escape(byte, keys);  // Alt with a sequence, as rxvt sends Alt+arrows
        } else {
          keys.push_back(code(kEsc));
          state_ = State::Escape;
          after_escape(byte, keys);
        }
        break;
      case State::Csi:
      case State::CsiBracket:
      case State::Ss3:
        in_sequence(byte, keys);
        break;
      case State::Utf8:
        if ((byte & 0xC0) == 0x80) {
          if (--utf8_left_ == 0) end_sequence(keys);
        } else {
          end_sequence(keys);  // a character cut short is one key, and this byte starts anew
          ground(byte, keys);
        }
        break;
    }
  }
}

void KeyDecoder::ground(std::uint8_t byte, std::vector<TerminalKey>& keys) {
  switch (byte) {
    case kCtrlC:
      keys.push_back({TerminalKey::Kind::Interrupt, 0});
      return;
    case kCtrlZ:
      keys.push_back({TerminalKey::Kind::Suspend, 0});
      return;
    case kEsc:
      state_ = State::Escape;
      return;
    case '\r':
    case '\n':
      keys.push_back(code(kEnter));
      return;
    case 0x00:
      keys.push_back(code(kUntakenKey));  // Ctrl+Space: 0 would read as no key at all
      return;
    case kC1Csi:
      state_ = State::Csi;
      has_parameters_ = false;
      return;
    case kC1Ss3:
      state_ = State::Ss3;
      has_parameters_ = false;
      return;
    default:
      break;
  }
  if (byte < 0x80) {
    keys.push_back(code(byte));  // printable ASCII, Tab, Backspace and the other controls
  } else {
    start_utf8(byte, keys);
  }
}

void KeyDecoder::start_utf8(std::uint8_t lead, std::vector<TerminalKey>& keys) {
  utf8_left_ = continuation_bytes(lead);
  if (utf8_left_ == 0) {
    end_sequence(keys);  // a byte that starts no character
  } else {
    state_ = State::Utf8;
  }
}

void KeyDecoder::after_escape(std::uint8_t byte, std::vector<TerminalKey>& keys) {
  has_parameters_ = false;
  if (byte == '[') {
    state_ = State::Csi;
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (byte == kEsc) {
    state_ = State::EscapeEscape;
  } else if (byte >= 0x80) {
    start_utf8(byte, keys);  // Alt with a character beyond ASCII
  } else {
    end_sequence(keys);  // Alt with a key
  }
}

void KeyDecoder::in_sequence(std::uint8_t byte, std::vector<TerminalKey>& keys) {
  if (state_ == State::Csi && byte == '[' && !has_parameters_) {
    state_ = State::CsiBracket;
    return;
  }
  if (state_ == State::CsiBracket && byte >= 0x20 && byte <= 0x7E) {
    end_sequence(keys);
    return;
  }
  if (is_parameter(byte) && state_ != State::CsiBracket) {
    has_parameters_ = true;
    return;
  }
  // rxvt ends its shifted editing and function keys with '$', where ECMA-48 would have an
  // intermediate byte.
  if (state_ == State::Csi && byte == '$') {
    end_sequence(keys);
    return;
  }
  if (state_ == State::Csi && is_intermediate(byte)) {
    has_parameters_ = true;
    return;
  }
  if (is_final(byte)) {
    // Keypad Enter in application mode; with a modifier it is a key of its own.
    const bool keypad_enter = state_ == State::Ss3 && byte == 'M' && !has_parameters_;
    end_sequence(keys, keypad_enter ? kEnter : kUntakenKey);
    return;
  }
  // Not part of any sequence: what came so far is one key, and this byte starts anew.
  end_sequence(keys);
  ground(byte, keys);
}

void KeyDecoder::end_sequence(std::vector<TerminalKey>& keys, std::uint8_t c) {
  keys.push_back(code(c));
  state_ = State::Ground;
}

void KeyDecoder::flush(std::vector<TerminalKey>& keys) {
  switch (state_) {
    case State::Ground:
      return;
    case State::Escape:
      end_sequence(keys, kEsc);
      return;
    case State::EscapeEscape:
      keys.push_back(code(kEsc));
      end_sequence(keys, kEsc);
      return;
    case State::Csi:
    case State::CsiBracket:
    case State::Ss3:
    case State::Utf8:
      end_sequence(keys);
      return;
  }
}

}  // namespace panel
