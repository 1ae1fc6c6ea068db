// What the screen says, read from the run's display memory whenever a stand-in asks: the
// reading the text canvas and the lines are drawn from.
#pragma once

#include "display/framebuffer.h"
#include "platform/readout/screen_reading.h"
#include "reading/screen_reader.h"

namespace panel {

class LiveReading final : public ReadingSource {
 public:
  explicit LiveReading(const Framebuffer& fb) : reader_(fb), words_(screen_words()) {}

  const ScreenReading& reading_now() override {
    reader_.look();
    return reader_.reading();
  }
  const ScreenWords& words() const override { return words_; }

 private:
  ScreenReader reader_;
  ScreenWords words_;
};

}  // namespace panel
