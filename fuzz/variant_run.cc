// One display variant's whole run for the fuzzer, built once per variant with the core.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "display/framebuffer.h"
#include "fuzz/finding.h"
#include "fuzz/run_checks.h"
#include "fuzz/run_plan.h"
#include "operation/program_sequence.h"
#include "platform/headless/headless_services.h"
#include "platform/readout/reading_json.h"
#include "platform/run_ended.h"
#include "reading/screen_reader.h"

namespace panel {
namespace {

constexpr fuzz::RowLayout kLayout = kVariant == DisplayVariant::Interleaved400
                                        ? fuzz::RowLayout::Interleaved400
                                        : fuzz::RowLayout::Linear480;

KeyScript script_of(const fuzz::RunPlan& plan) {
  KeyScript script;
  for (const fuzz::PlannedKey& key : plan.keys) script.keys.push_back({key.code, key.pause_before});
  script.trailing_pause = plan.trailing_pause;
  return script;
}

// The headless stand-in, looking at display memory each time the program takes a key. The
// set-up screen is read at every key of the walk; the walk is over at the first poll, since
// only the firing loop polls.
class CheckingServices final : public PcServices {
 public:
  CheckingServices(const fuzz::RunPlan& plan, const Framebuffer& fb)
      : headless_(script_of(plan), plan.clock_start), fb_(fb) {}

  void set_video_mode(std::uint8_t mode) override { headless_.set_video_mode(mode); }
  std::uint8_t read_key_wait() override {
    look("at a key read");
    if (!before_keys_) before_keys_ = shown_;
    if (!walk_over_) walk_end_ = shown_;
    return headless_.read_key_wait();
  }
  std::uint8_t poll_key() override {
    if (!walk_over_) {
      walk_over_ = true;
      if (!before_keys_) fuzz::report("the program polled before it read a key");
      fuzz::check_walk_end(*before_keys_, walk_end_);
    }
    const std::uint8_t key = headless_.poll_key();
    if (key != 0) look("at a key taken while polling");
    return key;
  }
  std::uint16_t tick_count() override { return headless_.tick_count(); }
  void await_next_tick() override {
    reader_.look();
    headless_.await_next_tick();
  }
  void delay_pause() override { headless_.delay_pause(); }

  std::size_t keys_taken() const { return headless_.keys_taken(); }
  fuzz::RunSeen& seen() { return seen_; }

 protected:
  void end_run(std::uint8_t code) override { headless_.exit_program(code); }

 private:
  // The picture is kept in a member: 20 KiB on the stack of every poll would be paid for on
  // every idle pass under the address sanitizer.
  void look(const char* when) {
    check_reading(when);
    const fuzz::Memory memory{fb_.memory(), kLayout};
    fuzz::check_outside_blank(memory, when);
    fuzz::copy_top_rows(memory, shown_);
    seen_.frames.push_back(fuzz::fingerprint(shown_));
  }

  // The reader that followed every tick reads what a whole reading reads, and the screen drawn
  // again from it is the memory shown.
  void check_reading(const char* when) {
    reader_.look();
    const ScreenReading whole = read_screen(fb_);
    if (!(whole == reader_.reading())) {
      fuzz::report(
          "the reader that follows the changes reads otherwise than a whole reading",
          reading_json(reader_.reading(), words_) + " against " + reading_json(whole, words_));
    }
    *again_ = Framebuffer{};
    const bool drawn = draw_reading(*again_, whole);
    const auto drawn_again = drawn ? again_->memory() : std::span<std::uint8_t>{};
    fuzz::check_redrawn(fb_.memory(), drawn_again, when, reading_json(whole, words_));
  }

  HeadlessServices headless_;
  const Framebuffer& fb_;
  ScreenReader reader_{fb_};
  const ScreenWords words_ = screen_words();
  std::unique_ptr<Framebuffer> again_ = std::make_unique<Framebuffer>();
  fuzz::TopRows shown_{};
  std::optional<fuzz::TopRows> before_keys_;
  fuzz::TopRows walk_end_{};
  bool walk_over_ = false;
  fuzz::RunSeen seen_;
};

// The whole 64 KiB segment, the bytes past the picture included.
std::vector<std::uint8_t> segment_of(const Framebuffer& fb) {
  std::vector<std::uint8_t> bytes(Framebuffer::kSegmentBytes);
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    const std::uint16_t word = fb.read_word(static_cast<std::uint16_t>(at));
    bytes[at] = static_cast<std::uint8_t>(word);
    bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
  }
  return bytes;
}

fuzz::RunSeen run(const fuzz::RunPlan& plan) {
  const auto fb = std::make_unique<Framebuffer>();
  const auto pc = std::make_unique<CheckingServices>(plan, *fb);
  RunEnded ended{};
  try {
    run_program(*pc, *fb);
  } catch (const RunEnded& e) {
    ended = e;
  }

  const std::vector<std::uint8_t> segment = segment_of(*fb);
  const fuzz::Memory memory{segment, kLayout};
  fuzz::check_outside_blank(memory, "at the end of the run");
  auto shown = std::make_unique<fuzz::TopRows>();
  fuzz::copy_top_rows(memory, *shown);
  if (ended.by_program) {
    if (ended.exit_code != 0) fuzz::report("the program exited with a code other than 0");
    fuzz::check_blank(*shown);
  } else if (pc->keys_taken() != plan.keys.size()) {
    fuzz::report("the run stopped with keys left in the script");
  }

  fuzz::RunSeen seen = std::move(pc->seen());
  seen.by_program = ended.by_program;
  seen.exit_code = ended.exit_code;
  seen.frames.push_back(fuzz::fingerprint(*shown));
  return seen;
}

}  // namespace
}  // namespace panel

namespace fuzz {

#if defined(PANEL_VARIANT_400)
RunSeen run_400(const RunPlan& plan) {
  return panel::run(plan);
}
#else
RunSeen run_480(const RunPlan& plan) {
  return panel::run(plan);
}
#endif

}  // namespace fuzz
