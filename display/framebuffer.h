// The emulated display memory of the video mode: one bit a pixel, 80 bytes a row, accessed in
// 16-bit words at even offsets whose low half is the byte at the lower address.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// Turns a linear offset (row * 80 + byte) into the variant's display memory offset. The
// interleaved map works on 8-bit row numbers: it serves rows 0 to 255, and past them the row
// wraps, which keeps every access inside the segment.
constexpr std::uint16_t map_linear_offset(std::uint16_t linear) {
  if constexpr (kVariant == DisplayVariant::Interleaved400) {
    const auto row = static_cast<std::uint8_t>(linear / kBytesPerRow);
    const auto byte = static_cast<std::uint16_t>(linear % kBytesPerRow);
    return static_cast<std::uint16_t>((row & 3) * 0x2000 + (row >> 2) * kBytesPerRow + byte);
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

  std::uint16_t read_word(std::uint16_t offset) const {
    return static_cast<std::uint16_t>(memory_[offset] | (memory_[offset + 1u] << 8));
  }
  void write_word(std::uint16_t offset, std::uint16_t value) {
    memory_[offset] = static_cast<std::uint8_t>(value);
    memory_[offset + 1u] = static_cast<std::uint8_t>(value >> 8);
  }

  bool pixel(int x, int y) const {
    return (memory_[row_offset(y) + static_cast<unsigned>(x >> 3)] >> (7 - (x & 7))) & 1u;
  }

  // The display memory the picture uses, from offset 0.
  std::span<const std::uint8_t> memory() const { return {memory_.data(), kDisplay.memory_bytes}; }
  std::span<std::uint8_t> memory() { return {memory_.data(), kDisplay.memory_bytes}; }

 private:
  std::array<std::uint8_t, kSegmentBytes> memory_{};
};

// Zeroes every word from offset 0 up to and including the variant's clear_end.
void clear_screen(Framebuffer& fb);

}  // namespace panel
