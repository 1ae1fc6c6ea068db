// The key script of a headless run as the operator writes it: whitespace-separated tokens,
// read left to right.
//
//   ENTER SPACE ESC TAB   the keys 13, 32, 27 and 9 (capitals only)
//   c                     any other single printable character is its own code: a is 97
//   #N                    the code N, 0 to 255 (# is 35, #43 is +)
//   KEY*K                 the key KEY, K times over, K from 1; a pause before it holds back
//                         only the first
//   +N                    a pause of N ticks before the next key, counted from the tick the
//                         key before it was taken (the first key: from the start of the run);
//                         after the last key, how long the run goes on; pauses in a row add up
//
// A token that starts with # or + is always a code or a pause, so # and + alone are errors; *
// alone is the key 42, and **3 is that key three times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/headless/headless_services.h"

namespace panel {

// A whole script holds at most this many keys, repeats included; it keeps a mistyped count
// from asking for gigabytes.
inline constexpr std::uint32_t kMaxScriptKeys = 1'000'000;

struct KeyScriptError {
  std::size_t token_number;  // 1-based, counting every token of the script
  std::string token;
  std::string reason;
};

// A plain decimal number: digits only, no sign. Leading zeros are harmless and accepted.
struct Decimal {
  enum Status { Ok, Malformed, TooLarge } status;
  std::uint64_t value;
};
Decimal parse_decimal(std::string_view digits, std::uint64_t max);

// "token 3 'ENTERX': <reason>"
std::string describe(const KeyScriptError& error);

std::variant<KeyScript, KeyScriptError> parse_key_script(std::string_view text);

}  // namespace panel
