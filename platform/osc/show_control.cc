#include "platform/osc/show_control.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/osc/osc_commands.h"
#include "platform/osc/osc_events.h"

namespace panel {
namespace {

constexpr std::chrono::seconds kHeartbeat{1};
constexpr std::size_t kLargestDatagram = 65536;

std::variant<sockaddr_in, std::string> resolve(const OscEndpoint& at) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(at.port);
  if (at.host.empty()) {
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int failed = ::getaddrinfo(at.host.c_str(), nullptr, &hints, &found);
  if (failed != 0 || found == nullptr) {
    return "cannot find " + at.host + ": " + ::gai_strerror(failed);
  }
  address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return address;
}

// The subnets of the interfaces a listen address stands on: all of them for 0.0.0.0.
void add_own_subnets(std::uint32_t listen, std::vector<OscSubnet>& allowed) {
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return;
  for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_netmask == nullptr || i->ifa_addr->sa_family != AF_INET) {
      continue;
    }
    const std::uint32_t address =
        ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    const std::uint32_t mask =
        ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr);
    if (listen != INADDR_ANY && listen != address) continue;
    allowed.push_back({address & mask, __builtin_popcount(mask)});
  }
  ::freeifaddrs(interfaces);
}

std::string errno_text(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::variant<std::unique_ptr<ShowControl>, std::string> ShowControl::open(
    const OscOptions& options, std::unique_ptr<OscCodec> codec,
    std::unique_ptr<ReadingSource> reading) {
  std::unique_ptr<ShowControl> control(new ShowControl());
  control->codec_ = std::move(codec);
  control->reading_ = std::move(reading);
  control->seen_ = control->reading_->reading_now();
  for (const OscEndpoint& desk : options.send) {
    auto to = resolve(desk);
    if (auto* failure = std::get_if<std::string>(&to)) return "--osc-send: " + *failure;
    control->desks_.push_back(std::get<sockaddr_in>(to));
  }
  control->socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (control->socket_ < 0) return errno_text("no socket for show control");
  if (options.listen) {
    auto at = resolve(*options.listen);
    if (auto* failure = std::get_if<std::string>(&at)) return "--osc-listen: " + *failure;
    const sockaddr_in address = std::get<sockaddr_in>(at);
    if (::bind(control->socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
      return "--osc-listen: cannot listen on port " + std::to_string(options.listen->port) + ": " +
             std::strerror(errno);
    }
    control->listening_ = true;
    control->datagram_.resize(kLargestDatagram);
    control->allowed_ = options.allow;
    if (control->allowed_.empty()) {
      control->allowed_.push_back(kLoopbackSenders);
      const std::uint32_t on = ntohl(address.sin_addr.s_addr);
      if (!kLoopbackSenders.holds(on)) add_own_subnets(on, control->allowed_);
    }
  }
  std::array<int, 2> stop{};
  if (::pipe2(stop.data(), O_CLOEXEC | O_NONBLOCK) != 0)
    return errno_text("no pipe for show control");
  control->stop_read_ = stop[0];
  control->stop_write_ = stop[1];
  if (control->listening_ || !control->desks_.empty()) {
    control->thread_ = std::thread([c = control.get()] { c->listen(); });
  }
  return control;
}

ShowControl::~ShowControl() {
  if (thread_.joinable()) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(stop_write_, &byte, 1);
    thread_.join();
  }
  for (const int fd : {socket_, stop_read_, stop_write_}) {
    if (fd >= 0) ::close(fd);
  }
}

// Asleep until a datagram or the stop comes, and between heartbeats when desks are told.
void ShowControl::listen() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point beat = Clock::now();
  for (;;) {
    std::array<pollfd, 2> fds{{{stop_read_, POLLIN, 0}, {socket_, POLLIN, 0}}};
    int timeout = -1;
    if (!desks_.empty()) {
      const Clock::time_point now = Clock::now();
      if (now >= beat) {
        send_out(heartbeat_message());
        beat = now + kHeartbeat;
      }
      timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(beat - now).count());
    }
    const int ready = ::poll(fds.data(), listening_ ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) return;
    if ((fds[0].revents & POLLIN) != 0) return;
    if (listening_ && (fds[1].revents & POLLIN) != 0) receive();
  }
}

void ShowControl::receive() {
  for (;;) {
    sockaddr_in from{};
    socklen_t from_size = sizeof from;
    const ssize_t n = ::recvfrom(socket_, datagram_.data(), datagram_.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &from_size);
    if (n < 0) return;  // nothing more waits
    // A sender not allowed is dropped unread.
    if (from.sin_family != AF_INET || !sender_allowed(ntohl(from.sin_addr.s_addr), allowed_)) {
      continue;
    }
    heed(from, {datagram_.data(), static_cast<std::size_t>(n)});
  }
}

void ShowControl::heed(const sockaddr_in& from, std::span<const std::uint8_t> datagram) {
  const std::optional<OscMessage> message = codec_->decode(datagram);
  if (!message) {
    note_ignored("a datagram that is no OSC message");
    return;
  }
  OscCommand command = interpret(*message);
  if (auto* ignored = std::get_if<osc::Ignored>(&command)) {
    note_ignored(ignored->why);
    return;
  }
  if (auto* refused = std::get_if<osc::Refused>(&command)) {
    send_to(from, error_message(refused->words));
    return;
  }
  std::function<void()> wake;
  {
    const std::lock_guard lock(mutex_);
    const bool was_empty = cues_.empty() && asking_.empty();
    if (std::holds_alternative<osc::State>(command)) {
      if (asking_.size() < kMostWaitingCues) asking_.push_back(from);
    } else if (cues_.size() < kMostWaitingCues) {
      cues_.push_back(std::move(std::get<Cue>(command)));
    }
    if (was_empty) wake = wake_;
  }
  if (wake) wake();
}

void ShowControl::note_ignored(const std::string& why) {
  ++ignored_;
  const std::int64_t second = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count();
  if (second == last_said_) return;  // one line a second at most
  last_said_ = second;
  std::fprintf(stderr, "%s: show control: ignored %s (%llu so far)\n",
               program_invocation_short_name, why.c_str(),
               static_cast<unsigned long long>(ignored_.load()));
}

void ShowControl::send_to(const sockaddr_in& to, const OscMessage& message) const {
  const std::vector<std::uint8_t> bytes = codec_->encode(message);
  // A desk that is not there, or a full buffer, costs the run nothing.
  [[maybe_unused]] const ssize_t n = ::sendto(socket_, bytes.data(), bytes.size(), MSG_DONTWAIT,
                                              reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void ShowControl::send_out(const OscMessage& message) const {
  for (const sockaddr_in& desk : desks_) send_to(desk, message);
}

void ShowControl::wake_with(std::function<void()> wake) {
  bool waiting = false;
  {
    const std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
    waiting = !cues_.empty() || !asking_.empty();
  }
  if (waiting && wake_) wake_();
}

void ShowControl::take(std::vector<Cue>& into) {
  std::vector<sockaddr_in> asking;
  {
    const std::lock_guard lock(mutex_);
    if (cues_.empty() && asking_.empty()) return;
    for (Cue& cue : cues_) into.push_back(std::move(cue));
    cues_.clear();
    asking.swap(asking_);
  }
  if (asking.empty()) return;
  const std::vector<OscMessage> state = state_messages(reading_->reading_now(), reading_->words());
  for (const sockaddr_in& to : asking) {
    for (const OscMessage& m : state) send_to(to, m);
  }
}

void ShowControl::say_changes(std::uint64_t tick) {
  if (desks_.empty()) return;
  const ScreenReading& now = reading_->reading_now();
  if (now == seen_) return;
  seen_ = now;
  for (const ScreenEvent& e : screen_events(said_, now, tick)) {
    for (const OscMessage& m : event_messages(e, reading_->words())) send_out(m);
  }
  if (const std::optional<OscMessage> temp = temp_message(said_, now)) send_out(*temp);
  said_ = now;
}

void ShowControl::picture_at(std::uint64_t tick) {
  say_changes(tick);
}

void ShowControl::run_ended(std::uint64_t tick) {
  if (ended_) return;
  ended_ = true;
  say_changes(tick);
  ScreenEvent end;
  end.tick = tick;
  send_out(event_messages(end, reading_->words()).front());
}

std::variant<std::unique_ptr<ShowControl>, std::string> open_show_control(
    const OscOptions& options, std::unique_ptr<ReadingSource> reading) {
  OscCodecOpening codec = open_osc_codec();
  if (!codec.codec) return "show control: " + codec.failure;
  return ShowControl::open(options, std::move(codec.codec), std::move(reading));
}

}  // namespace panel
