// What the screen says, read from the run's display memory whenever a stand-in asks: the
// reading the text canvas, the lines, the events, the description and show control are drawn
// from. A run has one: each picture is compared and read again once, however many ask.
#pragma once

#include <memory>
#include <optional>

#include "display/framebuffer.h"
#include "platform/readout/screen_reading.h"
#include "reading/screen_reader.h"

namespace panel {

// The run's one reading, asked through a handle of the stand-in's own.
class SharedReading final : public ReadingSource {
 public:
  explicit SharedReading(ReadingSource& reading) : reading_(reading) {}
  const ScreenReading& reading_now() override { return reading_.reading_now(); }
  const ScreenWords& words() const override { return reading_.words(); }

 private:
  ReadingSource& reading_;
};

class LiveReading final : public ReadingSource {
 public:
  explicit LiveReading(const Framebuffer& fb) : fb_(fb) {}

  // The first to ask reads the whole screen: a run that nobody reads pays nothing. After that,
  // a picture unchanged since the last ask costs one comparison of the rows, and each asker
  // gets what a whole reading of the memory would give.
  const ScreenReading& reading_now() override {
    if (reader_) {
      reader_->look();
    } else {
      reader_.emplace(fb_);
    }
    return reader_->reading();
  }
  const ScreenWords& words() const override {
    static const ScreenWords words = screen_words();
    return words;
  }

  // For a stand-in that keeps its reading as its own: this one, which must outlive it.
  std::unique_ptr<ReadingSource> shared() { return std::make_unique<SharedReading>(*this); }

 private:
  const Framebuffer& fb_;
  std::optional<ScreenReader> reader_;
};

}  // namespace panel
