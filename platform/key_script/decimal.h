// Plain decimal numbers as the operator types them on the command line and in key scripts.
#pragma once

#include <cstdint>
#include <string_view>

namespace panel {

// Digits only, no sign. Leading zeros are harmless and accepted.
struct Decimal {
  enum Status { Ok, Malformed, TooLarge } status;
  std::uint64_t value;
};
Decimal parse_decimal(std::string_view digits, std::uint64_t max);

}  // namespace panel
