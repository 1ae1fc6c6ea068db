#include "platform/terminal/terminal_queries.h"

#include <cstdlib>
#include <vector>

namespace panel {
namespace {

std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers;
  while (true) {
    const std::size_t end = parameters.find(';');
    numbers.push_back(std::atoi(std::string(parameters.substr(0, end)).c_str()));
    if (end == std::string_view::npos) return numbers;
    parameters.remove_prefix(end + 1);
  }
}

// The length of the control sequence at the start of bytes (ESC [ ... final), or 0.
std::size_t csi_length(std::string_view bytes) {
  if (bytes.size() < 3 || bytes[0] != '\x1b' || bytes[1] != '[') return 0;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return 0;
  }
  return 0;
}

}  // namespace

ReadAnswers read_answers(std::string_view bytes, TerminalSize size) {
  ReadAnswers read;
  TerminalAnswers& a = read.answers;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::string_view rest = bytes.substr(i);
    if (rest.starts_with("\x1b_G")) {
      const std::size_t end = rest.find("\x1b\\");
      if (end != std::string_view::npos) {
        const std::string_view reply = rest.substr(3, end - 3);
        if (reply.find("i=31") != std::string_view::npos && reply.ends_with(";OK")) a.kitty = true;
        i += end + 2;
        continue;
      }
    }
    if (const std::size_t n = csi_length(rest); n > 0) {
      const char final = rest[n - 1];
      const std::string_view inner = rest.substr(2, n - 3);
      if (final == 'c' && inner.starts_with('?')) {
        a.attributes = true;
        for (const int attribute : numbers_of(inner.substr(1))) a.sixel = a.sixel || attribute == 4;
        i += n;
        continue;
      }
      if (final == 't') {
        const std::vector<int> v = numbers_of(inner);
        if (v.size() == 3 && v[0] == 6 && v[1] > 0 && v[2] > 0) {
          a.cell = {v[2], v[1]};
          i += n;
          continue;
        }
        if (v.size() == 3 && v[0] == 4 && v[1] > 0 && v[2] > 0) {
          // Only a fallback: the cell's own size wins wherever it came in the batch.
          if (a.cell.width == 0 && size.columns > 0 && size.rows > 0) {
            const CellPixels from_area{v[2] / size.columns, v[1] / size.rows};
            if (from_area.width > 0 && from_area.height > 0) a.cell = from_area;
          }
          i += n;
          continue;
        }
      }
    }
    read.typed += bytes[i++];
  }
  return read;
}

ReadAnswers ask_terminal(TerminalPort& terminal, HostClock::duration limit) {
  const TerminalSize size = terminal.size();
  terminal.write_frame(kCapabilityQueries);
  const HostClock::time_point give_up = HostClock::now() + limit;
  std::string bytes;
  for (;;) {
    const bool connected = terminal.read_input(bytes);
    ReadAnswers read = read_answers(bytes, size);
    const HostClock::time_point at = HostClock::now();
    if (read.answers.attributes || !connected || at >= give_up) return read;
    terminal.wait(give_up - at);
  }
}

}  // namespace panel
