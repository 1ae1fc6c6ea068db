// --events: a line each time what the screen says changes, read back from display memory as
// the run shows it and written at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/readout/screen_reading.h"
#include "platform/run_observer.h"
#include "platform/writing/output_file.h"

namespace panel {

class ScreenEvents final : public RunObserver {
 public:
  // reading follows the run's display memory, reading again only the rows that changed; an
  // unchanged picture costs one comparison of the rows.
  ScreenEvents(std::unique_ptr<ReadingSource> reading, OutputStream out);

  void picture_at(std::uint64_t tick) override;
  void run_ended(std::uint64_t tick) override;

  // The run has started: an earlier file is emptied for the lines. Or it never did: a file
  // made for them is taken away again.
  void start() { out_.start(); }
  void discard() { out_.discard(); }

  const std::string& failure() const { return out_.failure(); }

 private:
  void say_changes(std::uint64_t tick);

  std::unique_ptr<ReadingSource> reading_;
  ScreenReading seen_;  // the reading at the last picture
  ScreenReading said_;  // the reading the lines so far have told
  OutputStream out_;
  bool ended_ = false;
};

}  // namespace panel
