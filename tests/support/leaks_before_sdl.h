// Under the address sanitizer, leaks are looked for before SDL starts, and not at the exit: SDL
// unloads the GL and X libraries it opened when it quits, so what they keep for good would be
// reported with no module to tell it from ours (as for the window's programs, run without).
// Included once by each test program that starts SDL in its own process.
#pragma once

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace panel::testing {

class LeaksLookedForFirst : public ::testing::Environment {
 public:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
  }
};

[[maybe_unused]] inline ::testing::Environment* const kLeaksLookedForFirst =
    ::testing::AddGlobalTestEnvironment(new LeaksLookedForFirst);

}  // namespace panel::testing
