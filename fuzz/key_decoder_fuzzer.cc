// Any bytes from the terminal: decoded at once or byte by byte, they give the same keys, and
// no key reads as 0, which poll_key would take for no key at all.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/finding.h"
#include "platform/terminal/input/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<panel::TerminalKey> whole, one_by_one;
  panel::KeyDecoder at_once, in_bytes;
  at_once.feed(bytes, whole);
  at_once.flush(whole);
  for (std::size_t i = 0; i < bytes.size(); ++i) in_bytes.feed(bytes.substr(i, 1), one_by_one);
  in_bytes.flush(one_by_one);

  if (whole != one_by_one) fuzz::report("keys depend on how the bytes arrive");
  if (at_once.pending()) fuzz::report("bytes still pending after a flush");
  for (const panel::TerminalKey& key : whole) {
    if (key.kind == panel::TerminalKey::Kind::Code && key.code == 0) fuzz::report("key code 0");
  }
  return 0;
}
