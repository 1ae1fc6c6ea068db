// A run followed in sentences, for a screen reader or a log: at each look, what changed on the
// screen since the last one, then the keys of the stage where it changed, then what a key that
// changed nothing left standing; and a last sentence as the run ends. While the weapon fires
// the counters change eighteen times a second, more than a reader can speak: they are said as
// a burst starts and stops and in between at most once every kProgressEvery ticks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/program_stage.h"
#include "platform/readout/reading_sentences.h"
#include "platform/readout/screen_reading.h"

namespace panel {

// How often the counters are said while firing: about three seconds of ticks.
inline constexpr std::uint64_t kProgressEvery = 55;

class SpokenRun {
 public:
  // quit: how the user ends the run where it is followed ("Ctrl+C quits"), said with the
  // first keys and whenever the screen is said whole.
  SpokenRun(ScreenWords words, std::string quit);

  // What changed since the last look, with the screen now as the run's tick finds it.
  std::vector<std::string> look(const ScreenReading& now, std::uint64_t tick);
  // The screen and its keys as a whole: what was said may be gone (a resize, back from Ctrl+Z).
  std::vector<std::string> whole(const ScreenReading& now, std::uint64_t tick);
  // The program took a key; the next look tells whether it changed anything.
  void key_taken() { key_taken_ = true; }
  // Where the run now stands; its keys are said at the next look.
  void stage_changed(ProgramStage stage);
  // The keys of a new stage wait to be said, with the screen perhaps standing still.
  bool keys_due() const { return keys_due_; }
  // The run is over: the last look, and the sentence that says so.
  std::vector<std::string> ended(const ScreenReading& now, std::uint64_t tick);

 private:
  void say(std::vector<std::string>& out, const std::vector<Sentence>& sentences,
           std::uint64_t tick);
  void say_keys(std::vector<std::string>& out);

  ScreenWords words_;
  std::string quit_;
  std::optional<ScreenReading> said_;
  ProgramStage stage_ = ProgramStage::NamingUnit;
  std::optional<ProgramStage> keys_said_;  // the stage whose keys were said last
  bool keys_due_ = true;
  bool quit_said_ = false;
  bool key_taken_ = false;
  std::optional<std::uint64_t> last_progress_;
};

}  // namespace panel
