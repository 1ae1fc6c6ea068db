// An OSC message as plain data, on both sides of the codec: its address and its arguments, each
// with its type tag. Only the types show control uses are kept; any other is kept as its tag.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace panel {

struct OscArgument {
  char type = 'N';          // the type tag: 'i', 'f', 's', or another kept without its value
  std::int32_t number = 0;  // 'i'
  float real = 0;           // 'f'
  std::string text;         // 's'

  friend bool operator==(const OscArgument&, const OscArgument&) = default;
};

struct OscMessage {
  std::string address;
  std::vector<OscArgument> arguments;

  friend bool operator==(const OscMessage&, const OscMessage&) = default;
};

inline OscArgument osc_int(std::int32_t value) {
  OscArgument a;
  a.type = 'i';
  a.number = value;
  return a;
}
inline OscArgument osc_string(std::string value) {
  OscArgument a;
  a.type = 's';
  a.text = std::move(value);
  return a;
}

// The type tags of the arguments, without the leading comma: "is".
inline std::string type_tags(const OscMessage& message) {
  std::string tags;
  for (const OscArgument& a : message.arguments) tags += a.type;
  return tags;
}

}  // namespace panel
