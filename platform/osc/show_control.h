// Show control over OSC: a UDP socket of the program's own, a thread that sleeps on it until a
// datagram comes (or, with desks to tell, the next heartbeat), the senders checked against the
// allow list before a byte is decoded, cues handed to the run, and the run's events sent out.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/osc/osc_addresses.h"
#include "platform/osc/osc_codec.h"
#include "platform/readout/screen_reading.h"
#include "platform/realtime/cue_source.h"
#include "platform/run_observer.h"

namespace panel {

// At most this many cues wait for the run; a flood beyond them is dropped.
inline constexpr std::size_t kMostWaitingCues = 64;

class ShowControl final : public CueSource, public RunObserver {
 public:
  // Opens the socket and starts the thread, or says why not. reading follows the run's display
  // memory, read on the run's thread for the events and the answers to /mp701e/state.
  static std::variant<std::unique_ptr<ShowControl>, std::string> open(
      const OscOptions& options, std::unique_ptr<OscCodec> codec,
      std::unique_ptr<ReadingSource> reading);
  ~ShowControl() override;
  ShowControl(const ShowControl&) = delete;
  ShowControl& operator=(const ShowControl&) = delete;

  void wake_with(std::function<void()> wake) override;
  void take(std::vector<Cue>& into) override;

  void picture_at(std::uint64_t tick) override;
  void run_ended(std::uint64_t tick) override;

  // Messages ignored so far: unknown addresses, wrong types, no OSC at all.
  std::uint64_t ignored() const { return ignored_; }

 private:
  ShowControl() = default;
  void listen();
  void receive();
  void heed(const sockaddr_in& from, std::span<const std::uint8_t> datagram);
  void send_to(const sockaddr_in& to, const OscMessage& message) const;
  void send_out(const OscMessage& message) const;
  void say_changes(std::uint64_t tick);
  void note_ignored(const std::string& why);

  std::unique_ptr<OscCodec> codec_;
  std::unique_ptr<ReadingSource> reading_;
  int socket_ = -1;
  bool listening_ = false;
  std::vector<std::uint8_t> datagram_;  // the one being read, on the listening thread
  int stop_read_ = -1;
  int stop_write_ = -1;
  std::vector<sockaddr_in> desks_;  // --osc-send's
  std::vector<OscSubnet> allowed_;
  std::thread thread_;

  std::mutex mutex_;  // guards what follows, shared with the thread
  std::deque<Cue> cues_;
  std::vector<sockaddr_in> asking_;  // senders of /mp701e/state, answered on the run's thread
  std::function<void()> wake_;

  std::atomic<std::uint64_t> ignored_{0};
  std::int64_t last_said_ = 0;  // the second of the last line on standard error; thread only
  ScreenReading seen_;
  ScreenReading said_;
  bool ended_ = false;
};

// Show control as a run asks for it: liblo's module opened, then the socket and its thread.
std::variant<std::unique_ptr<ShowControl>, std::string> open_show_control(
    const OscOptions& options, std::unique_ptr<ReadingSource> reading);

}  // namespace panel
