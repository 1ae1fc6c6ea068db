// Small text chores the tests share: a file's whole content, and a word quoted for sh.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace panel::testing {

// The whole file, or nothing when it cannot be read.
inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// word as one argument of a shell command line, whatever it holds.
inline std::string quoted(const std::string& word) {
  std::string q = "'";
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace panel::testing
