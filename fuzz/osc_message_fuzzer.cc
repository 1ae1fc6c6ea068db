// Any datagram as show control's message: read by liblo as the socket's thread reads it, then
// the address, type tags and arguments taken or refused; a refusal goes back to the sender, so
// its words hold no control byte.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "fuzz/finding.h"
#include "platform/osc/osc_codec.h"
#include "platform/osc/osc_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const panel::OscCodecOpening opened = [] {
    panel::OscCodecOpening o;
    panel_open_osc_v1(&o);
    return o;
  }();
  const auto message = opened.codec->decode(std::span<const std::uint8_t>(data, size));
  if (!message) return 0;
  const panel::OscCommand command = panel::interpret(*message);
  if (const auto* refused = std::get_if<panel::osc::Refused>(&command)) {
    for (const char c : refused->words) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        fuzz::report("control byte", refused->words);
    }
    // The answer must itself be a message the desk can read.
    if (!opened.codec->decode(opened.codec->encode(panel::error_message(refused->words)))) {
      fuzz::report("unreadable answer", refused->words);
    }
  }
  return 0;
}
