// The addresses of show control as the options give them, read without touching the network:
// where to listen, whom to send to, and which senders are taken (IPv4).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace panel {

struct OscEndpoint {
  std::string host;  // a dotted address or a name; empty for the listener's 127.0.0.1
  std::uint16_t port = 0;
  friend bool operator==(const OscEndpoint&, const OscEndpoint&) = default;
};

// A range of senders: those whose first bits of address equal network's.
struct OscSubnet {
  std::uint32_t network = 0;  // in host order
  int bits = 32;
  friend bool operator==(const OscSubnet&, const OscSubnet&) = default;

  bool holds(std::uint32_t address) const {
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
    return (address & mask) == (network & mask);
  }
};

// The machine itself, taken unless the options say otherwise.
inline constexpr OscSubnet kLoopbackSenders{0x7F000000U, 8};

// What --osc-listen, --osc-send and --osc-allow said.
struct OscOptions {
  std::optional<OscEndpoint> listen;
  std::vector<OscEndpoint> send;
  std::vector<OscSubnet> allow;
  bool wanted() const { return listen || !send.empty(); }
};

// "[ADDRESS:]PORT", the port from 1; or why not, in words that follow the option's name.
std::variant<OscEndpoint, std::string> parse_listen(std::string_view text);
// "HOST:PORT".
std::variant<OscEndpoint, std::string> parse_send(std::string_view text);
// "ADDRESS[/BITS]", a dotted IPv4 address and 0 to 32 bits (32 without).
std::variant<OscSubnet, std::string> parse_allow(std::string_view text);
// A dotted IPv4 address in host order.
std::optional<std::uint32_t> parse_ipv4(std::string_view text);

// Whether a sender at address (host order) is taken: one of allowed, or with none named, the
// machine itself and the subnets of the listen address (given by the caller, who asks the
// network for them).
bool sender_allowed(std::uint32_t address, const std::vector<OscSubnet>& allowed);

}  // namespace panel
