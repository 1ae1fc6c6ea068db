// Any bytes from the terminal while its answers may come, in pieces at any times: taken at
// once or piece by piece before the time for answers is over, they give the same answers and
// the same typed bytes; at the end of that time nothing is held.
// An input is pieces, each a byte of delay (tens of milliseconds), a byte of length, and the
// bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/finding.h"
#include "platform/terminal/input/terminal_queries.h"

namespace {

struct Piece {
  std::chrono::milliseconds at;
  std::string_view bytes;
};

bool same(const panel::TerminalAnswers& a, const panel::TerminalAnswers& b) {
  return a.attributes == b.attributes && a.sixel == b.sixel && a.kitty == b.kitty &&
         a.cell == b.cell;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<Piece> pieces;
  std::string all;
  std::chrono::milliseconds at{0};
  for (std::size_t i = 0; i + 2 <= input.size();) {
    at += std::chrono::milliseconds{10 * static_cast<unsigned char>(input[i])};
    const std::size_t length = static_cast<unsigned char>(input[i + 1]);
    const std::string_view bytes = input.substr(i + 2, length);
    pieces.push_back({at, bytes});
    all += bytes;
    i += 2 + bytes.size();
  }
  const panel::TerminalSize terminal{80, 24, 0, 0};
  const panel::HostClock::time_point asked{};
  const panel::HostClock::time_point over = asked + panel::kLateAnswers;

  panel::AnswerReader at_once(terminal, over);
  std::string typed_at_once;
  at_once.feed(all, asked, typed_at_once);
  at_once.feed({}, over, typed_at_once);

  panel::AnswerReader in_pieces(terminal, over);
  std::string typed_in_pieces;
  bool all_in_time = true;
  for (const Piece& piece : pieces) {
    const panel::HostClock::time_point when = asked + piece.at;
    all_in_time = all_in_time && when < over;
    in_pieces.feed(piece.bytes, when, typed_in_pieces);
    if (in_pieces.deadline() && *in_pieces.deadline() != over) {
      fuzz::report("held bytes wait for another time than the answers' end");
    }
  }
  in_pieces.feed({}, over, typed_in_pieces);

  for (const panel::AnswerReader* reader : {&at_once, &in_pieces}) {
    if (!reader->done() || reader->deadline())
      fuzz::report("bytes held after the time for answers");
  }
  if (typed_in_pieces.size() > all.size()) fuzz::report("more typed than arrived");
  if (all_in_time && typed_in_pieces != typed_at_once) {
    fuzz::report("typed bytes depend on how the answers were split");
  }
  if (all_in_time && !same(in_pieces.answers(), at_once.answers())) {
    fuzz::report("answers depend on how they were split");
  }
  return 0;
}
