/*
 * Keeps the last reading it spoke from and turns each new one into lines by comparing the two,
 * followed by key hints where they are due. Key and stage reports only set state, which the next
 * look speaks from, so they have to come before that look.
 */
#include "platform/readout/spoken_run.h"

#include <utility>

namespace panel {

SpokenRun::SpokenRun(ScreenWords words, std::string quit)
    : words_(std::move(words)), quit_(std::move(quit)) {}

std::vector<std::string> SpokenRun::look(const ScreenReading& now, std::uint64_t tick) {
  std::vector<std::string> out;
  if (!said_) {
    say(out, reading_summary(now, words_), tick);
  } else if (*said_ != now) {
    say(out, reading_sentences(*said_, now, words_), tick);
  }
  // A key answered by nothing on the screen is answered here, lest it seem lost.
  const bool stayed = key_taken_ && said_ && unchanged_by_key(*said_, now);
  // Cleared at each look, so one key gets at most one answer. The comparison above has to run
  // before the next line replaces the old reading.
  key_taken_ = false;
  said_ = now;
  if (keys_due_) say_keys(out);
  if (stayed) {
    std::string standing = stage_ == ProgramStage::Ending ? "One more key ends the run."
                                                          : standing_sentence(now, words_);
    if (!standing.empty()) out.push_back(std::move(standing));
  }
  return out;
}

std::vector<std::string> SpokenRun::whole(const ScreenReading& now, std::uint64_t tick) {
  std::vector<std::string> out;
  say(out, reading_summary(now, words_), tick);
  said_ = now;
  key_taken_ = false;
  quit_said_ = false;
  say_keys(out);
  return out;
}

void SpokenRun::stage_changed(ProgramStage stage) {
  stage_ = stage;
  // Compared with the stage last spoken, not the last one set: a stage left and re-entered between
  // two looks repeats nothing.
  keys_due_ = keys_said_ != stage;
}

std::vector<std::string> SpokenRun::ended(const ScreenReading& now, std::uint64_t tick) {
  std::vector<std::string> out = look(now, tick);
  out.emplace_back("The run is over.");
  return out;
}

void SpokenRun::say(std::vector<std::string>& out, const std::vector<Sentence>& sentences,
                    std::uint64_t tick) {
  for (const Sentence& s : sentences) {
    if (s.kind == SentenceKind::Progress) {
      // Counters said at tick 100 are dropped, not queued, until tick 155.
      if (last_progress_ && tick - *last_progress_ < kProgressEvery) continue;
      last_progress_ = tick;
    }
    // The start counts as a progress report, so the first counters wait a full interval after it.
    if (s.kind == SentenceKind::Start) last_progress_ = tick;
    out.push_back(s.text);
  }
}

void SpokenRun::say_keys(std::vector<std::string>& out) {
  // Needs the previous stage, so it has to run before keys_said_ is overwritten below.
  if (keys_said_ == ProgramStage::Cooling && stage_ == ProgramStage::Ending) {
    out.emplace_back("The Temp bar has cooled.");
  }
  std::string keys = "Keys: " + std::string(stage_keys(stage_));
  if (!quit_said_ && !quit_.empty()) keys += "; " + quit_;
  out.push_back(keys + ".");
  quit_said_ = true;
  keys_said_ = stage_;
  keys_due_ = false;
}

}  // namespace panel
