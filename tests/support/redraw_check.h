// The reading of display memory checked by drawing it again: the screen the reading describes,
// drawn with the core's own drawing on a new framebuffer, must leave the same memory byte for
// byte. Tests call it on every state they reach; a run observer calls it at every picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "display/framebuffer.h"
#include "platform/readout/reading_json.h"
#include "platform/run_observer.h"
#include "reading/screen_reader.h"

namespace panel::testing {

inline ::testing::AssertionResult redraws_the_same(const Framebuffer& fb) {
  const ScreenReading reading = read_screen(fb);
  const auto again = std::make_unique<Framebuffer>();
  if (!draw_reading(*again, reading)) {
    return ::testing::AssertionFailure()
           << "not read whole: " << reading_json(reading, screen_words());
  }
  const auto want = fb.memory();
  const auto got = again->memory();
  int differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] == got[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " bytes differ, the first at offset " << first << ", drawn again from "
         << reading_json(reading, screen_words());
}

// Checks each picture of a run as it is shown.
class RedrawEveryPicture final : public RunObserver {
 public:
  explicit RedrawEveryPicture(const Framebuffer& fb) : fb_(fb) {}

  void picture_at(std::uint64_t tick) override {
    ++pictures;
    const ::testing::AssertionResult same = redraws_the_same(fb_);
    if (same) return;
    if (failures++ == 0) first_failure = "at tick " + std::to_string(tick) + ": " + same.message();
  }

  int pictures = 0;
  int failures = 0;
  std::string first_failure;

 private:
  const Framebuffer& fb_;
};

}  // namespace panel::testing
