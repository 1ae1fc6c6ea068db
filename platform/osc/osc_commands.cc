#include "platform/osc/osc_commands.h"

#include <array>

namespace panel {
namespace {

enum class Address : std::uint8_t { Key, Keys, Cue, Restart, State };

struct AddressRow {
  std::string_view name;  // after /mp701e/
  std::string_view tags;  // the argument types it takes
  Address address;
};

// clang-format off
constexpr std::array<AddressRow, 5> kAddresses{{
  {"key",     "s", Address::Key},      // one token of a key script, pressed now
  {"keys",    "s", Address::Keys},     // a key script, played from now
  {"cue",     "s", Address::Cue},      // the run at the state after a script
  {"restart", "",  Address::Restart},  // back to one
  {"state",   "",  Address::State},    // the reading, sent back
}};
// clang-format on

std::variant<KeyScript, osc::Refused> script_of(std::string_view name, const std::string& text) {
  auto parsed = parse_key_script(text);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
    return osc::Refused{std::string(name) + ": " + describe(*error)};
  }
  return std::move(std::get<KeyScript>(parsed));
}

}  // namespace

OscCommand interpret(const OscMessage& message) {
  const std::string_view address = message.address;
  if (!address.starts_with(kOscPrefix)) return osc::Ignored{"an address outside /mp701e/"};
  const std::string_view name = address.substr(kOscPrefix.size());
  const AddressRow* row = nullptr;
  for (const AddressRow& r : kAddresses) {
    if (r.name == name) row = &r;
  }
  if (row == nullptr) return osc::Ignored{"no address " + std::string(address)};
  if (type_tags(message) != row->tags) {
    return osc::Ignored{std::string(address) + " takes '" + std::string(row->tags) + "'"};
  }
  if (row->address == Address::State) return osc::State{};
  if (row->address == Address::Restart) {
    return Cue{.kind = Cue::Kind::StartAt, .code = 0, .script = {}};
  }
  auto script = script_of(row->name, message.arguments[0].text);
  if (auto* refused = std::get_if<osc::Refused>(&script)) return std::move(*refused);
  KeyScript& keys = std::get<KeyScript>(script);
  switch (row->address) {
    case Address::Key:
      if (keys.keys.size() != 1 || keys.trailing_pause != 0 || keys.keys[0].pause_before != 0 ||
          keys.clock_start) {
        return osc::Refused{
            "key: takes one key, such as ENTER, a or #13; /mp701e/keys plays a "
            "script"};
      }
      return Cue{.kind = Cue::Kind::Key, .code = keys.keys[0].code, .script = {}};
    case Address::Keys:
      return Cue{.kind = Cue::Kind::Keys, .code = 0, .script = std::move(keys)};
    default:
      return Cue{.kind = Cue::Kind::StartAt, .code = 0, .script = std::move(keys)};
  }
}

OscMessage error_message(const std::string& words) {
  return {std::string(kOscPrefix) + "error", {osc_string(words)}};
}

}  // namespace panel
