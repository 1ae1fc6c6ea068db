// The key script as the operator writes it, for a headless run or played on the real clock:
// whitespace-separated tokens, read left to right.
//
//   ENTER SPACE ESC TAB   the keys 13, 32, 27 and 9 (capitals only)
//   c                     any other single printable character is its own code: a is 97
//   #N                    the code N, 0 to 255 (# is 35, #43 is +)
//   KEY*K                 the key KEY, K times over, K from 1; a pause before it holds back
//                         only the first
//   KEY*K/P               the key KEY, K times over, each due P ticks after the key before it
//                         (the first too: a pause before it adds to its P)
//   +N                    a pause of N ticks before the next key, counted from the tick the
//                         key before it was taken (the first key: from the start of the run);
//                         after the last key, how long the run goes on; pauses in a row add up
//   CLOCK=N               the tick count the run starts at, 0 to 65535; once, anywhere
//   ; ...                 a ; that starts a token comments out the rest of the line
//
// A token that starts with # or + is always a code or a pause, so # and + alone are errors; *
// alone is the key 42, and **3 is that key three times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/exit_status.h"

namespace panel {

struct ScriptedKey {
  std::uint8_t code;
  // Ticks after the previous key was taken (the first key: after the start of the run) at
  // which this one becomes due.
  std::uint32_t pause_before;
};

struct KeyScript {
  std::vector<ScriptedKey> keys;
  // Ticks the run goes on after the last key was taken, before a poll ends it.
  std::uint32_t trailing_pause = 0;
  // CLOCK=N: the tick count the run starts at, as a recording states it.
  std::optional<std::uint16_t> clock_start = std::nullopt;
};

// A whole script holds at most kMaxScriptKeys keys, repeats included; it keeps a mistyped
// count from asking for gigabytes.

struct KeyScriptError {
  std::size_t token_number;  // 1-based, counting every token of the script
  std::string token;         // its first kShownTokenChars characters at most
  std::size_t token_length;  // the whole token's
  std::string reason;
};

// How much of a bad token a message quotes: enough to find it, never a flood.
inline constexpr std::size_t kShownTokenChars = 32;

// "token 3 'ENTERX': <reason>"; a longer token is cut to its start, with "…" and its length.
std::string describe(const KeyScriptError& error);

std::variant<KeyScript, KeyScriptError> parse_key_script(std::string_view text);

// The token that parse_key_script reads back as the key code: ENTER, a, #35.
std::string spell_key(std::uint8_t code);

}  // namespace panel
