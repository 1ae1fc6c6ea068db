#pragma once

#include <cstdint>

namespace panel {

inline constexpr std::uint8_t kEnterKey = 13;
inline constexpr std::uint8_t kSpaceKey = 32;

}  // namespace panel
