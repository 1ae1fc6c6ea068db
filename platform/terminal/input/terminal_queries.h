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

#include "platform/realtime/tick_clock.h"
#include "platform/terminal/input/graphics_choice.h"
#include "platform/terminal/session/terminal_port.h"
#include "platform/terminal/terminal_codes.h"

namespace panel {

inline constexpr std::string_view kCapabilityQueries =
    kJoined<kKittyQuery, kCellSizeQuery, kAreaSizeQuery, kDeviceAttributesQuery>;

// How long the run waits for the answers before it starts.
inline constexpr HostClock::duration kAnswerWait = std::chrono::milliseconds(200);
// How long after the queries an answer is still told from keys: bytes that may begin one
// (a lone ESC among them) wait for the rest until then, however the answer is split.
inline constexpr HostClock::duration kLateAnswers = std::chrono::milliseconds(1500);
// An answer longer than this is none of ours.
inline constexpr std::size_t kLongestAnswer = 512;

// Bytes from the terminal while its answers may still come: answers taken out whole, the rest
// handed on as typed, in order. Bytes that may begin an answer are held until they are one,
// are not one, or the time for answers is over.
class AnswerReader {
 public:
  // size: the terminal's, to make cells of a text area's pixels; until: when the time for
  // answers is over.
  AnswerReader(TerminalSize size, HostClock::time_point until);

  // Bytes that arrived at `at`; whatever is certainly no answer is appended to typed.
  void feed(std::string_view bytes, HostClock::time_point at, std::string& typed);
  // The batch's last answer came, or its time is over: nothing is held any longer.
  bool done() const { return done_; }
  // When held bytes are given up as typed, if any are held.
  std::optional<HostClock::time_point> deadline() const;
  const TerminalAnswers& answers() const { return answers_; }

 private:
  enum class Start : std::uint8_t { Answer, NotAnswer, Unfinished };
  // What the bytes at the start of held_ (an ESC) are; n: the answer's length.
  Start classify(std::string_view bytes, std::size_t& n);
  void take_answer(std::string_view answer);

  TerminalSize size_;
  HostClock::time_point until_;
  TerminalAnswers answers_;
  std::string held_;
  bool done_ = false;
};

struct ReadAnswers {
  TerminalAnswers answers;
  std::string typed;  // the bytes that answered nothing: keys typed meanwhile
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
