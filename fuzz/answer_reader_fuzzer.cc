// Any bytes from the terminal while its answers are due, in pieces at any times: taken at once
// or piece by piece, they give the same answers and the same typed bytes, however late the
// pieces come; no more than the longest answer is ever held, and nothing once the input ends;
// typed bytes keep the times they came at, in order.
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

  panel::AnswerReader at_once(terminal);
  panel::TypedBytes typed_at_once;
  at_once.feed(all, asked, typed_at_once);
  at_once.end_of_input(typed_at_once);

  panel::AnswerReader in_pieces(terminal);
  panel::TypedBytes typed_in_pieces;
  for (const Piece& piece : pieces) {
    const panel::HostClock::time_point when = asked + piece.at;
    const std::size_t before = typed_in_pieces.size();
    in_pieces.feed(piece.bytes, when, typed_in_pieces);
    for (std::size_t k = before; k < typed_in_pieces.size(); ++k) {
      if (typed_in_pieces[k].at > when) fuzz::report("typed bytes dated after they came");
      if (k > 0 && typed_in_pieces[k].at < typed_in_pieces[k - 1].at) {
        fuzz::report("typed bytes out of the order they came in");
      }
    }
    if (in_pieces.held() > panel::kLongestAnswer) fuzz::report("more held than an answer");
  }
  in_pieces.end_of_input(typed_in_pieces);

  for (const panel::AnswerReader* reader : {&at_once, &in_pieces}) {
    if (reader->held() != 0) fuzz::report("bytes held after the input ended");
  }
  const std::string typed = panel::joined(typed_in_pieces);
  if (typed.size() > all.size()) fuzz::report("more typed than arrived");
  if (typed != panel::joined(typed_at_once)) {
    fuzz::report("typed bytes depend on how the answers were split");
  }
  if (!same(in_pieces.answers(), at_once.answers())) {
    fuzz::report("answers depend on how they were split");
  }
  return 0;
}
