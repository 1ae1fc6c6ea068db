// A whole headless run of the real program leaves in its dump exactly the display memory that
// the same key script leaves when the program sequence runs in this process: the command
// line, the clock start and the dump add nothing and lose nothing. Built once per variant.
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
#include "tests/support/program_runner.h"

namespace panel {
namespace {

using testing::kPanel400;
using testing::kPanel480;
using testing::Program;
using testing::run_headless;
using testing::RunResult;

const Program& program_of_this_variant() {
  return kVariant == DisplayVariant::Interleaved400 ? kPanel400 : kPanel480;
}

struct InProcess {
  RunEnded ended;
  std::vector<std::uint8_t> memory;  // as much as the dump holds
};

InProcess run_in_process(const std::string& text, std::uint16_t clock_start) {
  auto parsed = parse_key_script(text);
  EXPECT_TRUE(std::holds_alternative<KeyScript>(parsed)) << text;
  HeadlessServices pc(std::get<KeyScript>(std::move(parsed)), clock_start);
  const auto fb = std::make_unique<Framebuffer>();
  InProcess out{};
  try {
    run_program(pc, *fb);
  } catch (const RunEnded& ended) {
    out.ended = ended;
  }
  const auto memory = fb->memory();
  out.memory.assign(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(
                                                         program_of_this_variant().dump_bytes));
  return out;
}

TEST(SameRunInProcess, DumpIsTheDisplayMemoryOfTheRun) {
  struct Case {
    std::string keys;
    std::uint16_t clock_start;
  };
  const Case cases[] = {
      {"", 0},
      {"ENTER x D #0 b", 0},
      {"c ENTER SPACE ENTER ENTER ENTER ENTER SPACE", 0},
      {"a ENTER*16 SPACE +3 SPACE +9", 0},
      {"d ENTER*16 SPACE +455", 65500},  // the clock wraps while firing
      {"a ENTER*16 SPACE +499 SPACE +40", 0},
      {"b ENTER*16 SPACE +501 x", 0},
      {"c ENTER*16 SPACE +501 x y", 0},  // ends by itself, the screen cleared
  };
  const Program& program = program_of_this_variant();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + ", clock from " + std::to_string(c.clock_start));
    const RunResult whole =
        run_headless(program, c.keys, {"--clock-start", std::to_string(c.clock_start)});
    const InProcess here = run_in_process(c.keys, c.clock_start);
    EXPECT_EQ(whole.exit_status, here.ended.exit_code);
    int differing_bytes = 0;
    for (std::size_t i = 0; i < here.memory.size(); ++i) {
      differing_bytes += whole.picture.memory()[i] != here.memory[i];
    }
    EXPECT_EQ(differing_bytes, 0);
  }
}

}  // namespace
}  // namespace panel
