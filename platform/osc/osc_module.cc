// The OSC module: liblo reads and writes the wire format; the sockets are the program's own, so
// that a sender is checked before a byte of its message is read.
#include <lo/lo_lowlevel.h>

#include <cstring>
#include <memory>
#include <new>

#include "platform/osc/osc_codec.h"

namespace panel {
namespace {

class LoCodec final : public OscCodec {
 public:
  std::optional<OscMessage> decode(std::span<const std::uint8_t> datagram) const override {
    if (datagram.empty() || datagram[0] != '/') return std::nullopt;  // a bundle, or no OSC
    // liblo reads from writable memory.
    std::vector<std::uint8_t> bytes(datagram.begin(), datagram.end());
    int result = 0;
    lo_message m = lo_message_deserialise(bytes.data(), bytes.size(), &result);
    if (m == nullptr) return std::nullopt;
    const std::unique_ptr<std::remove_pointer_t<lo_message>, void (*)(lo_message)> held(
        m, lo_message_free);
    OscMessage message;
    message.address = reinterpret_cast<const char*>(bytes.data());
    const char* types = lo_message_get_types(m);
    lo_arg** argv = lo_message_get_argv(m);
    const int argc = lo_message_get_argc(m);
    for (int i = 0; i < argc && types != nullptr && types[i] != '\0'; ++i) {
      OscArgument a;
      a.type = types[i];
      // liblo's arguments point into the datagram, four-byte aligned only: read as bytes.
      const void* at = argv[i];
      switch (types[i]) {
        case LO_INT32:
          std::memcpy(&a.number, at, sizeof a.number);
          break;
        case LO_FLOAT:
          std::memcpy(&a.real, at, sizeof a.real);
          break;
        case LO_STRING:
        case LO_SYMBOL:
          a.type = 's';
          a.text = static_cast<const char*>(at);
          break;
        default:
          break;
      }
      message.arguments.push_back(std::move(a));
    }
    return message;
  }

  std::vector<std::uint8_t> encode(const OscMessage& message) const override {
    lo_message m = lo_message_new();
    if (m == nullptr) throw std::bad_alloc();
    const std::unique_ptr<std::remove_pointer_t<lo_message>, void (*)(lo_message)> held(
        m, lo_message_free);
    for (const OscArgument& a : message.arguments) {
      if (a.type == 'i') lo_message_add_int32(m, a.number);
      if (a.type == 'f') lo_message_add_float(m, a.real);
      if (a.type == 's') lo_message_add_string(m, a.text.c_str());
    }
    std::size_t size = 0;
    void* data = lo_message_serialise(m, message.address.c_str(), nullptr, &size);
    if (data == nullptr) throw std::bad_alloc();
    std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(data),
                                    static_cast<std::uint8_t*>(data) + size);
    std::free(data);
    return bytes;
  }
};

}  // namespace
}  // namespace panel

extern "C" void panel_open_osc_v1(panel::OscCodecOpening* opening) {
  try {
    opening->codec = std::make_unique<panel::LoCodec>();
  } catch (const std::bad_alloc&) {
    opening->failure = "out of memory";
  }
}
