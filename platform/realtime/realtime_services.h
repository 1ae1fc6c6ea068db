// The run on a real clock: the PC's tick from the host's monotonic clock, keys from the host's
// keyboard (or a key script played on that clock), and every wait spent asleep in the host so
// that the picture and the input stay alive.
#pragma once

#include <cstdint>

#include "platform/key_script/script_cursor.h"
#include "platform/pc_services.h"
#include "platform/realtime/program_stage.h"
#include "platform/realtime/realtime_host.h"

namespace panel {

// The end-of-run pause before each Temp row: a counted loop on the PC, a fixed time here.
inline constexpr HostClock::duration kDelayPause = std::chrono::milliseconds(50);

class RealtimeServices final : public PcServices {
 public:
  // A script's keys come first, each due its pause in real ticks after the one before it; the
  // keyboard is taken once the script and its trailing pause have played out. Keys typed while
  // a script plays are dropped.
  RealtimeServices(RealtimeHost& host, KeyScript script, std::uint16_t clock_start);

  // The host shows display memory from the start; there is no mode to switch.
  void set_video_mode(std::uint8_t) override {}
  std::uint8_t read_key_wait() override;
  std::uint8_t poll_key() override;
  std::uint16_t tick_count() override { return clock_.count_at(host_.now()); }
  void await_next_tick() override;
  void delay_pause() override;
  // Sleeps in the host for a while, the picture kept up and typed keys dropped: the pause
  // between two runs.
  void rest(HostClock::duration length);

 protected:
  void end_run(std::uint8_t code) override;

 private:
  bool script_playing() const;
  HostClock::time_point script_due() const;
  // A key the program may read now, if one is there.
  bool key_ready();
  std::uint8_t take_key();
  // Sleeps in the host until deadline, presenting what changed on the way; with for_key, stops
  // as soon as a key is ready.
  void sleep_until(HostClock::time_point deadline, bool for_key);
  // Moves the guess of the stage on by step, and tells the host if it changed.
  template <typename Step>
  void follow_stage(Step step);

  RealtimeHost& host_;
  ScriptCursor script_;
  TickClock clock_;
  TypeAhead keys_;
  HostClock::time_point last_present_{};
  StageGuess stage_;
};

}  // namespace panel
