// --events: a line each time what the screen says changes, read back from display memory as
// the run shows it and written at once.
#pragma once

#include <cstdint>
#include <string>

#include "display/framebuffer.h"
#include "platform/run_observer.h"
#include "platform/writing/output_file.h"
#include "reading/screen_reader.h"

namespace panel {

class ScreenEvents final : public RunObserver {
 public:
  ScreenEvents(const Framebuffer& fb, OutputStream out)
      : reader_(fb), words_(screen_words()), out_(std::move(out)) {}

  // Only the rows that changed since the last picture are read again; an unchanged picture
  // costs one comparison of the rows.
  void picture_at(std::uint64_t tick) override;
  void run_ended(std::uint64_t tick) override;

  const std::string& failure() const { return out_.failure(); }

 private:
  void say_changes(std::uint64_t tick);

  ScreenReader reader_;
  ScreenWords words_;   // the bands' names
  ScreenReading said_;  // the reading the lines so far have told
  OutputStream out_;
  bool ended_ = false;
};

}  // namespace panel
