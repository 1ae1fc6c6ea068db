// The emulated display memory of the video mode: one bit a pixel, 80 bytes a row, accessed in
// 16-bit words at even offsets whose low half is the byte at the lower address.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "display/display_variant.h"

namespace panel {

// Byte offset of the first byte of row y in display memory.
constexpr std::uint16_t row_offset(int y) {
  if constexpr (kVariant == DisplayVariant::Interleaved400) {
    return static_cast<std::uint16_t>((y & 3) * 0x2000 + (y >> 2) * kBytesPerRow);
  } else {
    return static_cast<std::uint16_t>(y * kBytesPerRow);
  }
}

namespace detail {

// What the interleaved map adds to a linear offset. A row is 80 bytes, five steps of 16, so
// each 16-byte step of the offset lies in one row and one entry serves it.
struct MapShiftTable {
  std::uint16_t shift[0x10000 >> 4];
};
constexpr MapShiftTable make_map_shifts() {
  MapShiftTable t{};
  for (int step = 0; step < (0x10000 >> 4); ++step) {
    // Row numbers are 8 bits wide: past row 255 the map wraps, inside the segment.
    const auto row = static_cast<std::uint8_t>(step * 16 / kBytesPerRow);
    t.shift[step] = static_cast<std::uint16_t>(row_offset(row) - row * kBytesPerRow);
  }
  return t;
}
inline constexpr MapShiftTable kMapShifts = make_map_shifts();

}  // namespace detail

// Turns a linear offset (row * 80 + byte) into the variant's display memory offset. The
// interleaved map splits it into an 8-bit row and a byte and rebuilds it with row_offset; it
// serves rows 0 to 255. Done once per access, it is one look-up of the row's shift.
constexpr std::uint16_t map_linear_offset(std::uint16_t linear) {
  if constexpr (kVariant == DisplayVariant::Interleaved400) {
    return static_cast<std::uint16_t>(linear + detail::kMapShifts.shift[linear >> 4]);
  } else {
    return linear;
  }
}

struct PixelWord {
  std::uint16_t offset;  // linear offset of the word, always even
  std::uint16_t mask;    // screen order: bit 15 is the word's leftmost pixel
};

constexpr PixelWord pixel_word(int x, int y) {
  return {static_cast<std::uint16_t>(y * kBytesPerRow + ((x >> 3) & ~1)),
          static_cast<std::uint16_t>(0x8000u >> (x & 15))};
}

// A screen-order mask as it is applied to a word in memory.
constexpr std::uint16_t exchange_bytes(std::uint16_t mask) {
  return static_cast<std::uint16_t>((mask << 8) | (mask >> 8));
}

class Framebuffer {
 public:
  // The whole 64 KiB segment is backed, so every even 16-bit offset is a valid word access;
  // the picture itself uses the first kDisplay.memory_bytes.
  static constexpr std::size_t kSegmentBytes = 0x10000;

  // A word holds the byte at the lower address in its low half, whatever the host's order.
  std::uint16_t read_word(std::uint16_t offset) const {
    std::uint16_t word;
    std::memcpy(&word, &memory_[offset], sizeof word);
    return to_little_endian(word);
  }
  void write_word(std::uint16_t offset, std::uint16_t value) {
    const std::uint16_t word = to_little_endian(value);
    std::memcpy(&memory_[offset], &word, sizeof word);
  }

  bool pixel(int x, int y) const {
    return ((memory_[row_offset(y) + static_cast<unsigned>(x >> 3)] >> (7 - (x & 7))) & 1) != 0;
  }

  // The display memory the picture uses, from offset 0.
  std::span<const std::uint8_t> memory() const { return {memory_.data(), kDisplay.memory_bytes}; }
  std::span<std::uint8_t> memory() { return {memory_.data(), kDisplay.memory_bytes}; }

 private:
  static constexpr std::uint16_t to_little_endian(std::uint16_t word) {
    if constexpr (std::endian::native == std::endian::little) {
      return word;
    } else {
      return static_cast<std::uint16_t>((word << 8) | (word >> 8));
    }
  }

  std::array<std::uint8_t, kSegmentBytes> memory_{};
};

// Zeroes every word from offset 0 up to and including the variant's clear_end.
void clear_screen(Framebuffer& fb);

}  // namespace panel
