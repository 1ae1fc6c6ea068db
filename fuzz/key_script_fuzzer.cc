// Any text as a key script: it is read or refused with a message the terminal can show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/finding.h"
#include "platform/key_script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = panel::parse_key_script(text);
  if (const auto* error = std::get_if<panel::KeyScriptError>(&parsed)) {
    const std::string message = panel::describe(*error);
    for (const char c : message) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fuzz::report("control byte", message);
    }
  }
  return 0;
}
