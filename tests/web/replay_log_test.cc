// The page's replay of its run: the key script it writes plays the run again headless, to the
// display memory the page saw when the program next asked for a key, also when the firing
// steps' clock woke late and skipped ticks. Built once per variant.
#include "apps/web/replay_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "display/framebuffer.h"
#include "operation/program_sequence.h"
#include "platform/headless/headless_services.h"
#include "platform/key_script/key_script.h"
#include "platform/run_ended.h"

namespace panel {
namespace {

KeyScript script_of(const std::string& text) {
  auto parsed = parse_key_script(text);
  EXPECT_TRUE(std::holds_alternative<KeyScript>(parsed)) << text;
  return std::get<KeyScript>(std::move(parsed));
}

// A clock that now and then wakes a tick late, as a busy browser does.
class LateWaking final : public PcServices {
 public:
  LateWaking(PcServices& pc, int every) : pc_(pc), every_(every) {}
  void set_video_mode(std::uint8_t mode) override { pc_.set_video_mode(mode); }
  std::uint8_t read_key_wait() override { return pc_.read_key_wait(); }
  std::uint8_t poll_key() override { return pc_.poll_key(); }
  std::uint16_t tick_count() override { return pc_.tick_count(); }
  void await_next_tick() override {
    pc_.await_next_tick();
    if (every_ > 0 && ++awaits_ % every_ == 0) pc_.await_next_tick();
  }
  void delay_pause() override { pc_.delay_pause(); }

 protected:
  void end_run(std::uint8_t code) override { pc_.exit_program(code); }

 private:
  PcServices& pc_;
  int every_;
  int awaits_ = 0;
};

struct Logged {
  std::string script;
  std::vector<std::uint8_t> picture_at_ask;
};

Logged run_logged(const std::string& keys, int late_every) {
  HeadlessServices headless(script_of(keys), 0);
  LateWaking clock(headless, late_every);
  const auto fb = std::make_unique<Framebuffer>();
  ReplayLog log(clock, fb->memory());
  try {
    run_program(log, *fb);
  } catch (const RunEnded&) {
  }
  return {log.script(), log.picture_at_ask()};
}

std::vector<std::uint8_t> headless_memory(const std::string& keys) {
  HeadlessServices pc(script_of(keys), 0);
  const auto fb = std::make_unique<Framebuffer>();
  try {
    run_program(pc, *fb);
  } catch (const RunEnded&) {
  }
  const auto memory = fb->memory();
  return {memory.begin(), memory.end()};
}

std::string walk_to_arming() {
  std::string script = "+0 #97";
  for (int i = 0; i < 16; ++i) script += " +0 #13";
  return script;
}

TEST(ReplayLog, WritesEachKeyAfterTheTicksTheRunWaitedForIt) {
  struct Case {
    std::string keys;
    std::string script;
  };
  const Case cases[] = {
      {"", ""},
      {"+9 b ENTER", "+0 #98 +0 #13"},  // a key read waiting has waited no tick
      {"a ENTER*16 SPACE +7 SPACE", walk_to_arming() + " +0 #32 +7 #32"},
      // Idle passes wait four ticks at a time: the key is taken after the wait it fell in.
      {"a ENTER*16 +5 SPACE +3 SPACE", walk_to_arming() + " +8 #32 +3 #32"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_logged(c.keys, 0).script, c.script) << c.keys;
}

TEST(ReplayLog, ItsScriptPlaysTheRunAgainHeadlessToThePictureAtTheNextAsk) {
  struct Case {
    std::string keys;
    int late_every;  // a tick skipped every so many waits; 0 for none
  };
  const Case cases[] = {
      {"b ENTER SPACE SPACE ENTER", 0},     {"a ENTER*16 SPACE +30 SPACE", 0},
      {"a ENTER*16 SPACE +30 SPACE", 3},    {"c ENTER*16 +9 SPACE +62 SPACE +40 SPACE +5 SPACE", 0},
      {"d ENTER*16 +9 SPACE +62 SPACE", 2},
  };
  for (const Case& c : cases) {
    const Logged logged = run_logged(c.keys, c.late_every);
    ASSERT_FALSE(logged.picture_at_ask.empty()) << c.keys;
    EXPECT_EQ(headless_memory(logged.script), logged.picture_at_ask)
        << c.keys << " replayed as " << logged.script;
    // Late wakes fire fewer rounds in the ticks the keys were due after.
    if (c.late_every > 0) {
      EXPECT_NE(logged.script, run_logged(c.keys, 0).script) << c.keys;
    }
  }
}

}  // namespace
}  // namespace panel
