// The run on a real clock: the PC's tick from the host's monotonic clock, keys from the host's
// keyboard (or a key script played on that clock), and every wait spent asleep in the host so
// that the picture and the input stay alive.
//
// The program's clock moves as a headless run's does, so that a recording replays exactly: one
// tick for each wait for the next tick (asleep until that tick has come on the host's clock,
// at once when the run is late), and on to the host's tick when a key was waited for. A key is
// taken only by the first look at the keyboard after the clock moved, as a headless run takes
// a key that has come due.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/key_script/script_cursor.h"
#include "platform/pc_services.h"
#include "platform/program_stage.h"
#include "platform/realtime/cue_source.h"
#include "platform/realtime/realtime_host.h"
#include "platform/run_ended.h"
#include "platform/run_observer.h"

namespace panel {

struct RealtimeStart {
  KeyScript start_at;
  CueSource* cues = nullptr;
};

class RealtimeServices final : public PcServices {
 public:
  // A script's keys come first, each due its pause in real ticks after the one before it; the
  // keyboard is taken once the script and its trailing pause have played out. Keys typed while
  // a script plays are dropped.
  // The run may first be brought at once to the state after start_at, on the virtual clock as
  // a headless run plays it, unseen and untold; the real clock and the script start from there.
  // Cues, if any, are taken at each look at the keyboard.
  RealtimeServices(RealtimeHost& host, KeyScript script, std::uint16_t clock_start,
                   RunObservers observers = {}, RealtimeStart start = {});

  // The host shows display memory from the start; there is no mode to switch.
  void set_video_mode(std::uint8_t) override {}
  std::uint8_t read_key_wait() override;
  std::uint8_t poll_key() override;
  std::uint16_t tick_count() override {
    return static_cast<std::uint16_t>(clock_start_ + elapsed_);
  }
  void await_next_tick() override;
  void delay_pause() override;
  // Sleeps in the host for a while, the picture kept up and typed keys dropped: the pause
  // between two runs.
  void rest(HostClock::duration length);

 protected:
  void end_run(std::uint8_t code) override;

 private:
  // Whether the run is still being brought to its start; once it is there, on from the real
  // clock.
  void arrive();
  std::uint8_t catch_up_key_wait();
  // The host's look at the keyboard, and the cues come meanwhile.
  void poll_host();
  void wait_host(HostClock::time_point wake);
  void take_cues();
  bool script_playing() const;
  bool script_due_at_once();
  // A key the program may read now, if one is there.
  bool key_ready();
  std::uint8_t take_key();
  // Sleeps in the host until deadline, showing what changed on the way; with for_key, stops as
  // soon as a key is ready.
  void sleep_until(HostClock::time_point deadline, bool for_key);
  void pass_time_until(HostClock::time_point deadline);
  [[noreturn]] void end(const RunEnded& ended);
  // Moves the guess of the stage on by step, and tells the host if it changed.
  template <typename Step>
  void follow_stage(Step step);

  RealtimeHost& host_;
  ScriptCursor script_;
  std::uint16_t clock_start_;
  TickClock clock_;
  RunObservers observers_;
  std::optional<ScriptCursor> catch_up_;
  CueSource* cues_;
  std::vector<Cue> cued_;
  TypeAhead keys_;
  std::uint64_t elapsed_ = 0;  // the program's ticks since the start of the run
  bool tick_moved_ = true;     // since the last look at the keyboard
  // An end that came while the program waited for the clock, acted on at its next key read.
  std::optional<RunEnded> held_end_;
  HostClock::time_point last_look_{};  // the host's last poll while a script raced on
  StageGuess stage_;
};

}  // namespace panel
