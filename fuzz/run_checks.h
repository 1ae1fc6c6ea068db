// What every whole run must show, read from display memory in either layout. The address map
// and the band geometry are written out here once more, so the checks do not lean on the
// tables they check.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fuzz {

enum class RowLayout { Interleaved400, Linear480 };

// Display memory from offset 0: the picture's bytes, or the whole 64 KiB segment.
struct Memory {
  std::span<const std::uint8_t> bytes;
  RowLayout layout;
};

inline constexpr int kTopRows = 256;
inline constexpr int kRowBytes = 80;

// Rows 0 to 255, one after another: where both variants must show the same picture.
using TopRows = std::array<std::uint8_t, static_cast<std::size_t>(kTopRows* kRowBytes)>;

void copy_top_rows(Memory memory, TopRows& rows);
std::uint64_t fingerprint(const TopRows& rows);

// No bit is set outside x 64 to 575 of rows 0 to 255.
void check_outside_blank(Memory memory, const char* when);
// Rows 0 to 255 are dark: the program has cleared the screen before its exit.
void check_blank(const TopRows& rows);
// The set-up screen as the walk leaves it, against the screen before any key: only the unit
// letters are added above the table, and the table shows the heading of WEAPON STATUS, ARMED
// and one option of every other group inverted, and nothing else.
void check_walk_end(const TopRows& before_keys, const TopRows& at_walk_end);
// The screen drawn again from what its reading says (reading, as JSON) leaves the memory that
// is shown, byte for byte; drawn_again is empty when the reading could not draw it.
void check_redrawn(std::span<const std::uint8_t> shown, std::span<const std::uint8_t> drawn_again,
                   const char* when, const std::string& reading);

}  // namespace fuzz
