// Small text chores the tests share: a file's whole content, and a word quoted for sh.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace panel::testing {

// The whole file, or nothing when it cannot be read: libstdc++ throws for a read that fails
// part way, as one of /proc's files does when its process has just ended.
inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  try {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

// word as one argument of a shell command line, whatever it holds.
inline std::string quoted(const std::string& word) {
  std::string q = "'";
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace panel::testing
