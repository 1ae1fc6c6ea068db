#include "platform/writing/run_outputs.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <variant>

#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

constexpr std::array<std::uint8_t, 2> kMemory{0x81, 0x18};

RunToWrite small_run() {
  RunToWrite run;
  run.memory = {kMemory, 8, 2, {0, 1}};
  return run;
}

// A screen that says nothing, all run long.
class BlankReading final : public ReadingSource {
 public:
  const ScreenReading& reading_now() override { return blank_; }
  const ScreenWords& words() const override { return words_; }

 private:
  ScreenReading blank_{.screen = ScreenShown::Blank};
  ScreenWords words_;
};

RunOutputs opened(const Outputs& outputs) {
  auto made = open_run_outputs(outputs, {}, small_run());
  if (const auto* error = std::get_if<std::string>(&made)) ADD_FAILURE() << *error;
  return std::move(std::get<RunOutputs>(made));
}

TEST(RunOutputs, OneThatFailsKeepsNoneOfTheOthersFromBeingWritten) {
  struct Case {
    const char* dump;
    const char* screenshot;
    std::vector<std::string> failed;  // file names under the test directory
    std::vector<std::string> written;
  };
  // clang-format off
  const Case cases[] = {
    {"memory.bin",       "shot.png",       {},                                  {"memory.bin", "shot.png"}},
    {"none/memory.bin",  "shot.png",       {"none/memory.bin"},                 {"shot.png"}},
    {"memory.bin",       "none/shot.png",  {"none/shot.png"},                   {"memory.bin"}},
    {"none/memory.bin",  "none/shot.png",  {"none/memory.bin", "none/shot.png"}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const testing::TempDir dir;
    RunOutputs outputs = opened({dir.file(c.dump), dir.file(c.screenshot)});
    outputs.write_at_end();
    const std::vector<std::string>& failures = outputs.failures();
    ASSERT_EQ(failures.size(), c.failed.size()) << c.dump << " " << c.screenshot;
    for (std::size_t i = 0; i < failures.size(); ++i) {
      EXPECT_EQ(failures[i],
                "cannot write " + dir.file(c.failed[i]) + ": No such file or directory");
    }
    EXPECT_EQ(dir.entries(), c.written) << c.dump << " " << c.screenshot;
  }
}

// The window writes the outputs as it closes, and the display going away meanwhile asks again:
// the second time writes nothing over the first, nor says its failures twice.
TEST(RunOutputs, AreWrittenAtTheEndOnce) {
  const testing::TempDir dir;
  RunOutputs outputs = opened({dir.file("memory.bin"), dir.file("none/shot.png")});
  outputs.write_at_end();
  std::filesystem::remove(dir.file("memory.bin"));
  outputs.write_at_end();
  EXPECT_TRUE(dir.entries().empty());
  EXPECT_EQ(outputs.failures().size(), 1U);
}

// The outputs written as the run goes take the place of what is at their paths once the run
// has started, and not before: one refused on its way to the screen (or out of memory before
// it) is discarded, and leaves every file as it was.
TEST(RunOutputs, ReplaceWhatIsAtTheirPathsOnlyOnceTheRunHasStarted) {
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "started" : "never started");
    const testing::TempDir dir;
    const std::string events = dir.file("events.jsonl");
    const std::string keys = dir.file("run.keys");
    for (const std::string& path : {events, keys}) std::ofstream(path) << "earlier\n";
    RunToWrite run = small_run();
    run.recorded_by = "recorded here";
    run.clock_start = 7;
    run.reading = [] { return std::make_unique<BlankReading>(); };
    Outputs outputs;
    outputs.events = events;
    auto made = open_run_outputs(outputs, {keys, true}, run);
    ASSERT_TRUE(std::holds_alternative<RunOutputs>(made)) << std::get<std::string>(made);
    RunOutputs& opened = std::get<RunOutputs>(made);
    EXPECT_EQ(testing::file_text(events), "earlier\n") << "at the opening";
    EXPECT_EQ(testing::file_text(keys), "earlier\n") << "at the opening";
    if (started) {
      opened.start();
      opened.observers().run_ended(3);
      opened.write_at_end();
      EXPECT_TRUE(opened.failures().empty());
      EXPECT_EQ(testing::file_text(events), "{\"tick\": 3, \"event\": \"end\"}\n");
      EXPECT_EQ(testing::file_text(keys), "; recorded here\nCLOCK=7\n+3\n");
    } else {
      opened.discard();
      EXPECT_EQ(testing::file_text(events), "earlier\n");
      EXPECT_EQ(testing::file_text(keys), "earlier\n");
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"events.jsonl", "run.keys"}));
  }
}

// An output that cannot be opened takes away the recording opened before it: nothing ran.
TEST(RunOutputs, OneThatCannotBeOpenedLeavesNoRecording) {
  const testing::TempDir dir;
  Outputs outputs;
  outputs.events = dir.file("none/events.jsonl");
  RunToWrite run = small_run();
  run.reading = [] { return std::unique_ptr<ReadingSource>(); };
  auto made = open_run_outputs(outputs, {dir.file("run.keys")}, run);
  ASSERT_TRUE(std::holds_alternative<std::string>(made));
  EXPECT_NE(std::get<std::string>(made).find(dir.file("none/events.jsonl")), std::string::npos)
      << std::get<std::string>(made);
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace panel
