/*
 * Plays the far end of the program's OSC traffic: UDP sockets carry the bytes, and the codec from
 * panel_open_osc_v1 turns messages into bytes and back. A desk holds one bound socket for sending
 * and receiving, so what it sends comes from the very port it listens on. dumped_event and
 * json_events bring a line of oscdump and a line of --events down to the same short words, so the
 * two can be compared as text.
 */
#include "tests/support/osc_desk.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

#include "platform/osc/osc_codec.h"
#include "tests/support/child_process.h"

namespace panel::testing {
namespace {

const OscCodec& codec() {
  // Opened on the first call and kept for the rest of the process, so later calls share one codec.
  static const OscCodecOpening opened = [] {
    OscCodecOpening o;
    panel_open_osc_v1(&o);
    return o;
  }();
  return *opened.codec;
}

sockaddr_in loopback(const std::string& address, std::uint16_t port) {
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  ::inet_pton(AF_INET, address.c_str(), &at.sin_addr);
  return at;
}

std::string field(const std::string& line, const std::string& name) {
  // Group 2 is the inside of a quoted value, group 1 a bare one up to the next comma or brace:
  // "firing": true} gives true. Exactly one blank must follow the colon, and an absent name gives
  // an empty string.
  const std::regex pattern("\"" + name + "\": (\"([^\"]*)\"|[^,}]*)");
  std::smatch m;
  if (!std::regex_search(line, m, pattern)) return {};
  return m[2].matched ? m[2].str() : m[1].str();
}

}  // namespace

std::uint16_t free_udp_port() {
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  // Port 0 lets the system pick; getsockname then writes its pick back into at.
  sockaddr_in at = loopback("127.0.0.1", 0);
  ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
  socklen_t size = sizeof at;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
  ::close(s);
  return ntohs(at.sin_port);
}

OscDesk::OscDesk(const std::string& address) {
  // Close-on-exec keeps the socket out of the programs a test starts while the desk is open.
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const sockaddr_in at = loopback(address, 0);
  if (::bind(socket_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
    throw std::runtime_error("the desk cannot bind " + address);
  }
}

OscDesk::~OscDesk() {
  ::close(socket_);
}

void OscDesk::send(std::uint16_t port, const OscMessage& message) const {
  const std::vector<std::uint8_t> bytes = codec().encode(message);
  const sockaddr_in to = loopback("127.0.0.1", port);
  ::sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
           sizeof to);
}

std::optional<OscMessage> OscDesk::receive(int timeout_ms) const {
  pollfd p{socket_, POLLIN, 0};
  // A timeout (0) and a failed poll (-1) both count as no message.
  if (::poll(&p, 1, timeout_ms) <= 0) return std::nullopt;
  // More than a UDP datagram can carry, so none is cut short.
  std::vector<std::uint8_t> bytes(65536);
  const ssize_t n = ::recv(socket_, bytes.data(), bytes.size(), 0);
  if (n <= 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(n));
  return codec().decode(bytes);
}

int oscsend(std::uint16_t port, const std::vector<std::string>& message) {
  std::vector<std::string> argv{"oscsend", "localhost", std::to_string(port)};
  argv.insert(argv.end(), message.begin(), message.end());
  return run_command(argv);
}

std::string dumped_event(const std::string& line) {
  // "<time> /mp701e/NAME TYPES ARGS": strings quoted.
  const std::regex pattern(R"(/mp701e/(\w+)\s*(\w*)\s*(.*))");
  std::smatch m;
  // A line of another shape comes back whole behind a "?", so a failed comparison still shows what
  // came.
  if (!std::regex_search(line, m, pattern)) return "?" + line;
  const std::string name = m[1].str();
  std::vector<std::string> args;
  // An argument is a quoted string, blanks and all but without its quotes, or a run of non-blanks:
  // 1 "A B" gives 1 and A B.
  const std::regex arg(R"re("([^"]*)"|(\S+))re");
  const std::string rest = m[3].str();
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), arg); it != std::sregex_iterator();
       ++it) {
    args.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
  }
  if (name == "band" && args.size() >= 2) return "band " + args[0] + " " + args[1];
  return args.empty() ? name : name + " " + args[0];
}

std::vector<std::string> json_events(const std::string& line) {
  const std::string event = field(line, "event");
  if (event == "band") {
    if (field(line, "inverted") != "true") return {};  // a desk is told the band inverted
    const std::string option = field(line, "option");
    // A band with no option field stands as option 0: group 3 alone gives "band 3 0".
    return {"band " + field(line, "group") + " " + (option.empty() ? "0" : option)};
  }
  if (event == "firing")
    return {std::string("firing ") + (field(line, "firing") == "true" ? "1" : "0")};
  if (event == "end") return {"end"};
  if (event == "counters") {
    // One line gives up to two messages, rounds before time; a null counter gives none, so rounds
    // 12 with time null is just "rounds 12".
    std::vector<std::string> out;
    if (field(line, "rounds") != "null") out.push_back("rounds " + field(line, "rounds"));
    if (field(line, "time") != "null") out.push_back("time " + field(line, "time"));
    return out;
  }
  // The other events carry their value in a field of their own name.
  return {event + " " + field(line, event)};
}

}  // namespace panel::testing
