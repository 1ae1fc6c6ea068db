#include "platform/osc/osc_addresses.h"

#include <algorithm>
#include <charconv>

namespace panel {
namespace {

std::optional<unsigned> number(std::string_view text, unsigned largest) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > largest) {
    return std::nullopt;
  }
  return value;
}

std::variant<OscEndpoint, std::string> endpoint(std::string_view host, std::string_view port) {
  const auto p = number(port, 65535);
  if (!p || *p == 0) return "'" + std::string(port) + "' is not a port from 1 to 65535";
  if (host.find_first_of(" /") != std::string_view::npos) {
    return "'" + std::string(host) + "' is not a host";
  }
  return OscEndpoint{std::string(host), static_cast<std::uint16_t>(*p)};
}

}  // namespace

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
  std::uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    const std::size_t dot = text.find('.');
    const bool last = part == 3;
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    const auto byte = number(text.substr(0, dot), 255);
    if (!byte) return std::nullopt;
    address = address << 8U | *byte;
    text = last ? std::string_view{} : text.substr(dot + 1);
  }
  return address;
}

std::variant<OscEndpoint, std::string> parse_listen(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return endpoint({}, text);
  const std::string_view host = text.substr(0, colon);
  if (!parse_ipv4(host))
    return "'" + std::string(host) + "' is not an IPv4 address such as 192.168.1.20";
  return endpoint(host, text.substr(colon + 1));
}

std::variant<OscEndpoint, std::string> parse_send(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    return "'" + std::string(text) + "' is not HOST:PORT";
  }
  return endpoint(text.substr(0, colon), text.substr(colon + 1));
}

std::variant<OscSubnet, std::string> parse_allow(std::string_view text) {
  const std::size_t slash = text.find('/');
  const std::string_view host = text.substr(0, slash);
  const auto address = parse_ipv4(host);
  if (!address) return "'" + std::string(host) + "' is not an IPv4 address such as 192.168.1.0";
  int bits = 32;
  if (slash != std::string_view::npos) {
    const auto b = number(text.substr(slash + 1), 32);
    if (!b)
      return "'" + std::string(text.substr(slash + 1)) + "' is not a count of bits from 0 to 32";
    bits = static_cast<int>(*b);
  }
  return OscSubnet{*address, bits};
}

bool sender_allowed(std::uint32_t address, const std::vector<OscSubnet>& allowed) {
  return std::any_of(allowed.begin(), allowed.end(),
                     [address](const OscSubnet& s) { return s.holds(address); });
}

}  // namespace panel
