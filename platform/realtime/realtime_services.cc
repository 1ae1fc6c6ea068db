#include "platform/realtime/realtime_services.h"

#include <algorithm>
#include <utility>

namespace panel {

RealtimeServices::RealtimeServices(RealtimeHost& host, KeyScript script, std::uint16_t clock_start,
                                   RunObservers observers)
    : host_(host),
      script_(std::move(script)),
      clock_start_(clock_start),
      clock_(host.now(), clock_start),
      observers_(std::move(observers)) {
  host_.stage_changed(stage_.stage());  // a new run, perhaps after another in the same host
}

bool RealtimeServices::script_playing() const {
  return script_.playing(clock_.ticks_at(host_.now()));
}

// The host still gets its look once a refresh, and a changed picture goes up at its slot.
bool RealtimeServices::script_due_at_once() {
  if (!script_.has_key() || elapsed_ < script_.due_tick()) return false;
  const HostClock::time_point now = host_.now();
  const PictureLoop& picture = host_.picture();
  if (now >= last_look_ + picture.refresh() || picture.ready(now)) {
    last_look_ = now;
    return false;
  }
  return true;
}

bool RealtimeServices::key_ready() {
  if (script_.has_key()) {
    keys_.clear();
    return elapsed_ >= script_.due_tick();
  }
  if (script_playing()) {
    keys_.clear();
    return false;
  }
  return !keys_.empty();
}

std::uint8_t RealtimeServices::take_key() {
  const std::uint8_t code = script_.has_key() ? script_.take(elapsed_) : keys_.take();
  observers_.key_taken(code, elapsed_);
  return code;
}

void RealtimeServices::end(const RunEnded& ended) {
  observers_.run_ended(elapsed_);
  throw ended;
}

void RealtimeServices::sleep_until(HostClock::time_point deadline, bool for_key) {
  for (;;) {
    HostClock::time_point now = host_.now();
    HostClock::time_point wake = deadline;
    if (host_.picture().show(now, wake)) now = host_.now();
    if (now >= deadline) return;
    if (for_key) {
      if (script_.has_key()) {
        // A script's key waited for moves the clock on to its tick.
        elapsed_ = std::max(elapsed_, clock_.ticks_at(now));
        if (key_ready()) return;
        wake = std::min(wake, clock_.time_of(script_.due_tick()));
      } else {
        if (key_ready()) return;
        if (script_playing()) wake = std::min(wake, clock_.time_of(script_.end_tick()));
      }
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

// Sleeps until deadline; an end that comes meanwhile (a closed window, Ctrl+C) is held for the
// next read of the keyboard, and the clock runs on without sleeping until then.
void RealtimeServices::pass_time_until(HostClock::time_point deadline) {
  if (held_end_) return;
  try {
    sleep_until(deadline, false);
  } catch (const RunEnded& ended) {
    held_end_ = ended;
  }
}

std::uint8_t RealtimeServices::read_key_wait() {
  observers_.picture_at(elapsed_);
  if (held_end_) end(*held_end_);
  follow_stage([](StageGuess& stage) { stage.reading(); });
  // A script's key already due, with no picture due to go up first, is taken at once: a script
  // of many keys plays as fast as the program takes them, as it does headless.
  if (!script_due_at_once()) {
    try {
      host_.poll_input(keys_);
      sleep_until(HostClock::time_point::max(), true);
    } catch (const RunEnded& ended) {
      end(ended);
    }
  }
  elapsed_ = std::max(elapsed_, clock_.ticks_at(host_.now()));
  tick_moved_ = true;
  const std::uint8_t code = take_key();
  follow_stage([code](StageGuess& stage) { stage.took(code); });
  return code;
}

std::uint8_t RealtimeServices::poll_key() {
  if (held_end_) end(*held_end_);
  follow_stage([](StageGuess& stage) { stage.polling(); });
  // Only the first look after the clock moved may take a key, as a headless replay takes it.
  if (!tick_moved_) return 0;
  tick_moved_ = false;
  try {
    host_.poll_input(keys_);
  } catch (const RunEnded& ended) {
    end(ended);
  }
  return key_ready() ? take_key() : 0;
}

void RealtimeServices::await_next_tick() {
  observers_.picture_at(elapsed_);
  pass_time_until(clock_.time_of(elapsed_ + 1));
  ++elapsed_;
  tick_moved_ = true;
}

void RealtimeServices::delay_pause() {
  follow_stage([](StageGuess& stage) { stage.pausing(); });
  pass_time_until(host_.now() + kDelayPause);
}

void RealtimeServices::rest(HostClock::duration length) {
  sleep_until(host_.now() + length, false);
  keys_.clear();
}

void RealtimeServices::end_run(std::uint8_t code) {
  end(RunEnded{true, code});
}

}  // namespace panel
