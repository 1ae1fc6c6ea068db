// Asking the terminal what it can show: one batch of queries, ended by the primary device
// attributes request, which every terminal answers, so that its answer closes the batch. The
// answers may come late and in pieces; what answers a query is never taken for keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/realtime/tick_clock.h"
#include "platform/terminal/input/graphics_choice.h"
#include "platform/terminal/session/terminal_port.h"
#include "platform/terminal/terminal_codes.h"

namespace panel {

inline constexpr std::string_view kCapabilityQueries =
    kJoined<kKittyQuery, kCellSizeQuery, kAreaSizeQuery, kDeviceAttributesQuery>;

// How long the run waits for the answers before it starts.
inline constexpr HostClock::duration kAnswerWait = std::chrono::milliseconds(200);
// An answer longer than this is none of ours.
inline constexpr std::size_t kLongestAnswer = 512;

// Bytes that answered nothing, as they came from the terminal: a run of them for each time
// they came, so that the keys they make are the keys they would have made had no answer been
// due (a lone ESC held for an answer that did not follow is still the Escape key).
struct TypedRun {
  HostClock::time_point at;
  std::string bytes;
};
using TypedBytes = std::vector<TypedRun>;

// All the bytes, without their times.
std::string joined(const TypedBytes& typed);

// Bytes from the terminal while its answers are due: answers taken out whole, the rest handed
// on as typed, in order. Until the batch's last answer has come, bytes that may begin an answer
// are held until they are one or are shown not to be one, however late: the terminal may be at
// the far end of a slow line, and only what the user types with no query outstanding is a key.
class AnswerReader {
 public:
  // size: the terminal's, to make cells of a text area's pixels.
  explicit AnswerReader(TerminalSize size);

  // Bytes that arrived at `at`; whatever is certainly no answer is appended to typed.
  void feed(std::string_view bytes, HostClock::time_point at, TypedBytes& typed);
  // No more bytes will come: what is held answers nothing and goes to typed.
  void end_of_input(TypedBytes& typed);
  // The batch's last answer came: nothing is held any longer.
  bool done() const { return done_; }
  // How many bytes wait to be told an answer or not; never more than the longest answer.
  std::size_t held() const { return held_.size(); }
  const TerminalAnswers& answers() const { return answers_; }

 private:
  enum class Start : std::uint8_t { Answer, NotAnswer, Unfinished };
  // Where a piece of held_ begins, and when it came.
  struct Arrival {
    std::size_t offset;
    HostClock::time_point at;
  };
  // What the bytes at the start of held_ (an ESC) are; n: the answer's length.
  Start classify(std::string_view bytes, std::size_t& n);
  void take_answer(std::string_view answer);
  // held_[from, to) goes to typed, each piece with its time.
  void hand_on(std::size_t from, std::size_t to, TypedBytes& typed) const;
  // The first n bytes of held_ are dealt with.
  void drop(std::size_t n);

  TerminalSize size_;
  TerminalAnswers answers_;
  std::string held_;
  std::vector<Arrival> arrivals_;
  bool done_ = false;
};

struct ReadAnswers {
  TerminalAnswers answers;
  TypedBytes typed;  // the bytes that answered nothing: keys typed meanwhile
  // Still reading what comes after the wait, where the batch's last answer did not come in it.
  std::optional<AnswerReader> late;
};

// The answers among bytes that are all there will be.
ReadAnswers read_answers(std::string_view bytes, TerminalSize size);

// Sends the queries and reads until the device attributes come back or limit has passed; now
// is the clock the terminal's waits run on.
ReadAnswers ask_terminal(TerminalPort& terminal,
                         const std::function<HostClock::time_point()>& now = HostClock::now,
                         HostClock::duration limit = kAnswerWait);

}  // namespace panel
