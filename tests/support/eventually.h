// Waiting on the real clock for a sign that the test expects: the window framed, the pane
// drawn, the key taken. The test asserts what it saw, never how long it took.
#pragma once

#include <chrono>
#include <thread>

namespace panel::testing {

// How long a test waits for a sign before it gives up: generous, as a shared machine may be
// slow, and only ever spent in full when the sign never comes.
inline constexpr std::chrono::seconds kPatience{40};

// Asks seen() again and again until it holds, or until patience has gone by; whether it held.
template <class Seen>
bool eventually(Seen&& seen, std::chrono::milliseconds patience = kPatience,
                std::chrono::milliseconds between = std::chrono::milliseconds(20)) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (seen()) return true;
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(between);
  }
}

}  // namespace panel::testing
