// The face of OSC's wire format, which liblo reads and writes from a module of its own
// (panel_osc.so), so that a run without show control maps no liblo. The module has one C entry
// point; both sides are built together, so C++ types may cross it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/osc/osc_message.h"

namespace panel {

class OscCodec {
 public:
  virtual ~OscCodec() = default;
  // One datagram as a message; none for a bundle or bytes that are no OSC message.
  virtual std::optional<OscMessage> decode(std::span<const std::uint8_t> datagram) const = 0;
  // The datagram that carries message.
  virtual std::vector<std::uint8_t> encode(const OscMessage& message) const = 0;
};

struct OscCodecOpening {
  std::unique_ptr<OscCodec> codec;  // empty when none could be made
  std::string failure;              // and why not
};

inline constexpr const char* kOscModuleFile = "panel_osc.so";
inline constexpr const char* kOpenOscSymbol = "panel_open_osc_v1";
using OpenOscEntry = void (*)(OscCodecOpening* opening);

// The codec from the module, or why there is none: liblo or the module missing, in plain words.
OscCodecOpening open_osc_codec();

}  // namespace panel

extern "C" void panel_open_osc_v1(panel::OscCodecOpening* opening);
