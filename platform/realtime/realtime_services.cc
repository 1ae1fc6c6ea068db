#include "platform/realtime/realtime_services.h"

#include <algorithm>
#include <utility>

#include "platform/run_ended.h"

namespace panel {

RealtimeServices::RealtimeServices(RealtimeHost& host, KeyScript script, std::uint16_t clock_start)
    : host_(host), script_(std::move(script)), clock_(host.now(), clock_start) {
  host_.stage_changed(stage_.stage());  // a new run, perhaps after another in the same host
}

bool RealtimeServices::script_playing() const {
  return script_.playing(clock_.ticks_at(host_.now()));
}

HostClock::time_point RealtimeServices::script_due() const {
  return clock_.time_of(script_.due_tick());
}

bool RealtimeServices::key_ready() {
  if (script_.has_key()) {
    keys_.clear();
    return host_.now() >= script_due();
  }
  if (script_playing()) {
    keys_.clear();
    return false;
  }
  return !keys_.empty();
}

std::uint8_t RealtimeServices::take_key() {
  if (script_.has_key()) return script_.take(clock_.ticks_at(host_.now()));
  return keys_.take();
}

void RealtimeServices::sleep_until(HostClock::time_point deadline, bool for_key) {
  for (;;) {
    HostClock::time_point now = host_.now();
    HostClock::time_point wake = deadline;
    if (host_.picture_changed()) {
      const HostClock::time_point slot = last_present_ + host_.refresh_interval();
      if (now >= slot) {
        host_.present();
        last_present_ = now = host_.now();
      } else {
        wake = std::min(wake, slot);  // the change goes up at the next refresh
      }
    }
    if (now >= deadline || (for_key && key_ready())) return;
    if (for_key && script_.has_key()) wake = std::min(wake, script_due());
    if (for_key && !script_.has_key() && script_playing()) {
      wake = std::min(wake, clock_.time_of(script_.end_tick()));
    }
    host_.wait_input(wake, keys_);
  }
}

template <typename Step>
void RealtimeServices::follow_stage(Step step) {
  const ProgramStage before = stage_.stage();
  step(stage_);
  if (stage_.stage() != before) host_.stage_changed(stage_.stage());
}

std::uint8_t RealtimeServices::read_key_wait() {
  follow_stage([](StageGuess& stage) { stage.reading(); });
  host_.poll_input(keys_);
  sleep_until(HostClock::time_point::max(), true);
  const std::uint8_t code = take_key();
  follow_stage([code](StageGuess& stage) { stage.took(code); });
  return code;
}

std::uint8_t RealtimeServices::poll_key() {
  follow_stage([](StageGuess& stage) { stage.polling(); });
  host_.poll_input(keys_);
  return key_ready() ? take_key() : 0;
}

void RealtimeServices::await_next_tick() {
  sleep_until(clock_.time_of(clock_.ticks_at(host_.now()) + 1), false);
}

void RealtimeServices::delay_pause() {
  sleep_until(host_.now() + kDelayPause, false);
}

void RealtimeServices::rest(HostClock::duration length) {
  sleep_until(host_.now() + length, false);
  keys_.clear();
}

void RealtimeServices::end_run(std::uint8_t code) {
  throw RunEnded{true, code};
}

}  // namespace panel
