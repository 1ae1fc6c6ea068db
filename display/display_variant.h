// The display a program drives: panel400 the interleaved 640 x 400, panel480 the linear
// 640 x 480. Which one is fixed when the core is compiled: the build defines PANEL_VARIANT_400
// or PANEL_VARIANT_480, so the drawing path never asks at run time.
#pragma once

#include <cstdint>

namespace panel {

enum class DisplayVariant : std::uint8_t { Interleaved400, Linear480 };

struct VariantTraits {
  const char* name;
  std::uint8_t video_mode;
  int width;
  int height;
  // Bytes of display memory that the picture uses, from offset 0.
  std::uint32_t memory_bytes;
  // Last 16-bit word that clear_screen zeroes.
  std::uint16_t clear_end;
};

// clang-format off
inline constexpr VariantTraits kInterleaved400Traits{"Interleaved400", 0x40, 640, 400, 0x8000, 0x7D00};
inline constexpr VariantTraits kLinear480Traits    {"Linear480",      0x12, 640, 480, 38400,  0x6D60};
// clang-format on

#if defined(PANEL_VARIANT_400)
inline constexpr DisplayVariant kVariant = DisplayVariant::Interleaved400;
inline constexpr VariantTraits kDisplay = kInterleaved400Traits;
#elif defined(PANEL_VARIANT_480)
inline constexpr DisplayVariant kVariant = DisplayVariant::Linear480;
inline constexpr VariantTraits kDisplay = kLinear480Traits;
#else
#error "build the core with PANEL_VARIANT_400 or PANEL_VARIANT_480"
#endif

inline constexpr int kBytesPerRow = 80;

}  // namespace panel
