// Bytes from the terminal turned into the PC's key codes. A key the PC keyboard would give as
// an ASCII code comes as that code; every escape sequence (arrows, function keys, keypad,
// with or without modifiers, in any common terminal's encoding), every Alt combination and
// every multi-byte UTF-8 character is one key with a code that no state takes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace panel {

// The code of a key the PC has no ASCII code for: not 0, which poll_key reads as no key.
inline constexpr std::uint8_t kUntakenKey = 0xFF;

struct TerminalKey {
  enum class Kind : std::uint8_t {
    Code,       // a key the program reads
    Interrupt,  // Ctrl+C: the user ends the run
    Suspend,    // Ctrl+Z: the user stops the run for a while
  };
  Kind kind = Kind::Code;
  std::uint8_t code = 0;

  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

class KeyDecoder {
 public:
  // Decodes bytes as they arrive; the keys they complete are appended to keys.
  void feed(std::string_view bytes, std::vector<TerminalKey>& keys);
  // True while bytes wait for what follows them: a lone ESC, or part of a sequence or of a
  // UTF-8 character.
  bool pending() const { return state_ != State::Ground; }
  // Nothing more came in time: a lone ESC is the Escape key, anything else unfinished is one
  // untaken key.
  void flush(std::vector<TerminalKey>& keys);

 private:
  enum class State : std::uint8_t {
    Ground,
    Escape,        // ESC seen
    EscapeEscape,  // ESC ESC: Alt with a sequence, or two Escape keys
    Csi,           // ESC [ or C1 CSI, parameters and intermediates
    CsiBracket,    // ESC [ [: the Linux console's F1 to F5 take one byte more
    Ss3,           // ESC O or C1 SS3: optional parameters, then one final byte
    Utf8,          // continuation bytes of a character still to come
  };

  void ground(std::uint8_t byte, std::vector<TerminalKey>& keys);
  void after_escape(std::uint8_t byte, std::vector<TerminalKey>& keys);
  void in_sequence(std::uint8_t byte, std::vector<TerminalKey>& keys);
  void start_utf8(std::uint8_t lead, std::vector<TerminalKey>& keys);
  void end_sequence(std::vector<TerminalKey>& keys, std::uint8_t code = kUntakenKey);

  State state_ = State::Ground;
  int utf8_left_ = 0;
  bool has_parameters_ = false;  // a CSI or SS3 has seen a byte after its introducer
};

}  // namespace panel
