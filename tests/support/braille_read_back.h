// A cell read back from what a terminal shows: the dots of a space or a braille character.
#pragma once

#include <cstdint>
#include <optional>

namespace panel::testing {

// Empty for any other character, which no frame of the picture writes.
inline std::optional<std::uint8_t> dots_of(char32_t character) {
  constexpr char32_t kBrailleBlank = 0x2800;
  if (character == U' ') return 0;
  if (character >= kBrailleBlank && character <= kBrailleBlank + 0xFF) {
    return static_cast<std::uint8_t>(character - kBrailleBlank);
  }
  return std::nullopt;
}

}  // namespace panel::testing
