#include "platform/realtime/realtime_services.h"

#include <algorithm>
#include <utility>

#include "platform/realtime/realtime_run.h"

namespace panel {

RealtimeServices::RealtimeServices(RealtimeHost& host, KeyScript script, std::uint16_t clock_start,
                                   RunObservers observers, RealtimeStart start)
    : host_(host),
      script_(std::move(script)),
      clock_start_(clock_start),
      clock_(host.now(), clock_start),
      observers_(std::move(observers)),
      cues_(start.cues) {
  ScriptCursor start_at(std::move(start.start_at));
  if (start_at.playing(0)) catch_up_.emplace(std::move(start_at));
  if (cues_ != nullptr) cues_->wake_with(host_.waker());
  host_.stage_changed(stage_.stage());  // a new run, perhaps after another in the same host
}

// The run has reached the state after the start script: the real clock reads the ticks played
// so far, and the script starts from here.
void RealtimeServices::arrive() {
  catch_up_.reset();
  clock_ = TickClock(host_.now() - (clock_.time_of(elapsed_) - clock_.time_of(0)), clock_start_);
  script_.start_at(elapsed_);
  last_look_ = {};
}

// As a headless run plays its script: the clock moves only as the program waits for it, and
// the run is there the first time it waits for a key the script does not hold.
std::uint8_t RealtimeServices::catch_up_key_wait() {
  if (catch_up_->due_tick() > elapsed_) elapsed_ = catch_up_->due_tick();
  const std::uint8_t code = catch_up_->take(elapsed_);
  follow_stage([code](StageGuess& stage) { stage.took(code); });
  return code;
}

void RealtimeServices::poll_host() {
  host_.poll_input(keys_);
  take_cues();
}

void RealtimeServices::wait_host(HostClock::time_point wake) {
  host_.wait_input(wake, keys_);
  take_cues();
}

void RealtimeServices::take_cues() {
  if (cues_ == nullptr) return;
  cued_.clear();
  cues_->take(cued_);
  for (Cue& cue : cued_) {
    switch (cue.kind) {
      case Cue::Kind::Key:
        keys_.push(cue.code);  // a full type-ahead drops it, as the PC's does
        break;
      case Cue::Kind::Keys:
        script_ = ScriptCursor(std::move(cue.script));
        script_.start_at(std::max(elapsed_, clock_.ticks_at(host_.now())));
        break;
      case Cue::Kind::StartAt:
        throw CueStartAt{std::move(cue.script)};
    }
  }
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
    wait_host(wake);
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
  if (catch_up_) {
    follow_stage([](StageGuess& stage) { stage.reading(); });
    if (catch_up_->has_key()) return catch_up_key_wait();
    arrive();
  }
  observers_.picture_at(elapsed_);
  if (held_end_) end(*held_end_);
  follow_stage([](StageGuess& stage) { stage.reading(); });
  // A script's key already due, with no picture due to go up first, is taken at once: a script
  // of many keys plays as fast as the program takes them, as it does headless.
  if (!script_due_at_once()) {
    try {
      poll_host();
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
  if (catch_up_) {
    if (catch_up_->has_key()) {
      return catch_up_->due_tick() <= elapsed_ ? catch_up_->take(elapsed_) : 0;
    }
    if (catch_up_->playing(elapsed_)) return 0;
    arrive();
  }
  // Only the first look after the clock moved may take a key, as a headless replay takes it.
  if (!tick_moved_) return 0;
  tick_moved_ = false;
  try {
    poll_host();
  } catch (const RunEnded& ended) {
    end(ended);
  }
  return key_ready() ? take_key() : 0;
}

void RealtimeServices::await_next_tick() {
  if (catch_up_) {
    ++elapsed_;
    tick_moved_ = true;
    return;
  }
  observers_.picture_at(elapsed_);
  pass_time_until(clock_.time_of(elapsed_ + 1));
  ++elapsed_;
  tick_moved_ = true;
}

void RealtimeServices::delay_pause() {
  follow_stage([](StageGuess& stage) { stage.pausing(); });
  if (catch_up_) return;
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
