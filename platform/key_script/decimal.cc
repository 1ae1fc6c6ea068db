#include "platform/key_script/decimal.h"

namespace panel {

Decimal parse_decimal(std::string_view digits, std::uint64_t max) {
  if (digits.empty()) return {Decimal::Malformed, 0};
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return {Decimal::Malformed, 0};
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > max) return {Decimal::TooLarge, 0};
  }
  return {Decimal::Ok, value};
}

}  // namespace panel
