// The built-in demo as a script: it reads, it goes at a pace a watcher can follow, and it
// waits out the end of the run before the keys that end it.
#include "apps/launcher/demo_script.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/key_script/key_script.h"

namespace panel {
namespace {

KeyScript parsed(const std::string& text) {
  auto script = parse_key_script(text);
  if (const auto* error = std::get_if<KeyScriptError>(&script)) {
    ADD_FAILURE() << describe(*error) << "\n" << text;
    return {};
  }
  return std::get<KeyScript>(script);
}

TEST(DemoScript, EveryKeyComesAtLeastTwoThirdsOfASecondAfterTheOneBefore) {
  for (const std::uint32_t per_row : {1u, 5u}) {
    const KeyScript script = parsed(demo_script(per_row));
    ASSERT_GT(script.keys.size(), 40u);
    for (std::size_t i = 0; i < script.keys.size(); ++i) {
      EXPECT_GE(script.keys[i].pause_before, 12u) << "key " << i << ", " << per_row;
    }
  }
}

// The first of the two keys that end the run comes once the slowest cool-down is over: the
// last 40 rounds, then 58 Temp rows from the limit down.
TEST(DemoScript, TheEndWaitsForTheTempBarToCool) {
  for (const std::uint32_t per_row : {1u, 5u}) {
    const KeyScript script = parsed(demo_script(per_row));
    ASSERT_GE(script.keys.size(), 2u);
    const ScriptedKey& first_end = script.keys[script.keys.size() - 2];
    EXPECT_GE(first_end.pause_before, 40 + 58 * per_row) << per_row;
    EXPECT_LE(first_end.pause_before, 40 + 58 * per_row + 55) << per_row;  // three seconds
  }
}

TEST(DemoScript, APartEndsWithTheStepThatShowsWhatIsAskedFor) {
  const std::string whole = demo_script(1);
  EXPECT_EQ(demo_script_until("no such step", 1), whole);
  const std::string naming = demo_script_until("names unit C", 1);
  EXPECT_EQ(parsed(naming).keys.size(), 1u);
  EXPECT_EQ(whole.rfind(naming, 0), 0u);                                   // the start of the whole
  EXPECT_EQ(parsed(demo_script_until("SYSTEM MODE", 1)).keys.size(), 4u);  // c ENTER SPACE*2
}

}  // namespace
}  // namespace panel
