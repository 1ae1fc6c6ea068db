// What a run does, for whoever keeps it (a recording of its keys, a movie of its pictures):
// told by the stand-in that serves the run, in the ticks of the run's own clock, counted from
// its start.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace panel {

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // The program took code at tick.
  virtual void key_taken(std::uint8_t /*code*/, std::uint64_t /*tick*/) {}
  // Display memory holds what the program drew by tick: the clock is about to move on, or the
  // program is about to wait for a key.
  virtual void picture_at(std::uint64_t /*tick*/) {}
  // The run is over at tick: the program exited, or the user or the script ended it.
  virtual void run_ended(std::uint64_t /*tick*/) {}
};

// Everyone who watches one run, told in the order they were added.
class RunObservers {
 public:
  RunObservers() = default;
  explicit RunObservers(std::vector<RunObserver*> observers) : observers_(std::move(observers)) {}
  // These, and then one more.
  RunObservers and_then(RunObserver* last) const {
    std::vector<RunObserver*> all = observers_;
    all.push_back(last);
    return RunObservers(std::move(all));
  }

  void add(RunObserver* observer) { observers_.push_back(observer); }

  void key_taken(std::uint8_t code, std::uint64_t tick) const {
    for (RunObserver* o : observers_) o->key_taken(code, tick);
  }
  void picture_at(std::uint64_t tick) const {
    for (RunObserver* o : observers_) o->picture_at(tick);
  }
  void run_ended(std::uint64_t tick) const {
    for (RunObserver* o : observers_) o->run_ended(tick);
  }

 private:
  std::vector<RunObserver*> observers_;
};

}  // namespace panel
