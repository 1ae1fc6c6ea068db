// A show-control desk for the tests: a UDP socket on a loopback address of its choosing, OSC
// messages sent and received through liblo linked in, and liblo-tools' oscsend and oscdump.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/osc/osc_message.h"

namespace panel::testing {

// A UDP port on 127.0.0.1 that was free a moment ago.
std::uint16_t free_udp_port();

class OscDesk {
 public:
  // Bound to address (a loopback address such as 127.0.0.3) on a port of the system's choice.
  explicit OscDesk(const std::string& address = "127.0.0.1");
  ~OscDesk();
  OscDesk(const OscDesk&) = delete;
  OscDesk& operator=(const OscDesk&) = delete;

  void send(std::uint16_t port, const OscMessage& message) const;
  // The next message that comes within timeout_ms; none when none does.
  std::optional<OscMessage> receive(int timeout_ms) const;

 private:
  int socket_ = -1;
};

// oscsend localhost PORT ADDRESS [TYPES ARGS...]; its exit status.
int oscsend(std::uint16_t port, const std::vector<std::string>& message);

// One line of oscdump's as the words of the message: "/mp701e/band 1 2 SYSTEM MODE MAN-OVERRIDE"
// stands as "band 1 2"; heartbeats as "heartbeat".
std::string dumped_event(const std::string& oscdump_line);
// One line of --events' as the same words, as many as the desk is sent for it.
std::vector<std::string> json_events(const std::string& events_line);

}  // namespace panel::testing
