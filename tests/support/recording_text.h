// What a recording written by --record holds, read as a test reads it: the keys in it, and the
// pause before each.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace panel::testing {

struct RecordedKey {
  std::string token;
  std::uint64_t pause_before = 0;
};

// The key tokens of a recording in order, comments and CLOCK= left out; a line still being
// written counts only once its newline is there.
inline std::vector<RecordedKey> recorded_keys(const std::string& text) {
  std::vector<RecordedKey> keys;
  std::uint64_t pause = 0;
  std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(';')) continue;
    std::istringstream tokens(line);
    for (std::string token; tokens >> token;) {
      if (token.starts_with("CLOCK=")) continue;
      if (token.starts_with('+')) {
        pause += std::strtoull(token.c_str() + 1, nullptr, 10);
        continue;
      }
      keys.push_back({token, pause});
      pause = 0;
    }
  }
  return keys;
}

// Bytes that differ between a dump as read from its file and the memory expected; the
// difference in length counts too.
inline std::size_t differing_bytes(const std::string& dump,
                                   const std::vector<std::uint8_t>& expected) {
  std::size_t differing =
      dump.size() > expected.size() ? dump.size() - expected.size() : expected.size() - dump.size();
  for (std::size_t i = 0; i < dump.size() && i < expected.size(); ++i) {
    differing += static_cast<std::uint8_t>(dump[i]) != expected[i];
  }
  return differing;
}

}  // namespace panel::testing
