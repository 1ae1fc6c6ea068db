#include "platform/writing/screen_events.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

// What the screen says, as the test sets it.
class SetReading final : public ReadingSource {
 public:
  explicit SetReading(ScreenReading first) : shown(first) {}
  const ScreenReading& reading_now() override { return shown; }
  const ScreenWords& words() const override { return words_; }

  ScreenReading shown;

 private:
  ScreenWords words_;
};

// A picture that reads as the one before says nothing, the blank screen of the start
// included; the first change is told whole, and the end once, however often it is told.
TEST(ScreenEvents, SayEachChangeOnceAndTheEndOnce) {
  const testing::TempDir dir;
  auto stream = OutputStream::open(dir.file("events"));
  ASSERT_TRUE(std::holds_alternative<OutputStream>(stream));
  auto reading = std::make_unique<SetReading>(ScreenReading{.screen = ScreenShown::Blank});
  SetReading& shown = *reading;
  {
    ScreenEvents events(std::move(reading), std::move(std::get<OutputStream>(stream)));
    events.start();
    events.picture_at(1);
    shown.shown = {.screen = ScreenShown::Setup, .unit = 'A'};
    events.picture_at(2);
    events.picture_at(3);
    events.run_ended(4);
    events.run_ended(5);
    EXPECT_TRUE(events.failure().empty()) << events.failure();
  }
  EXPECT_EQ(testing::file_text(dir.file("events")),
            "{\"tick\": 2, \"event\": \"screen\", \"screen\": \"setup\"}\n"
            "{\"tick\": 2, \"event\": \"unit\", \"unit\": \"A\"}\n"
            "{\"tick\": 4, \"event\": \"end\"}\n");
}

}  // namespace
}  // namespace panel
