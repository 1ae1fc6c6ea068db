#include "platform/terminal/input/terminal_queries.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/key_script/decimal.h"

namespace panel {
namespace {

constexpr std::string_view kKittyQueryKey = kJoined<kKittyQueryHead, kKittyQueryId>;

// The numbers between ';'; an empty one is 0, an unreadable one -1, which nothing matches.
std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers;
  while (true) {
    const std::size_t end = parameters.find(';');
    const std::string_view digits = parameters.substr(0, end);
    const Decimal d = parse_decimal(digits, std::numeric_limits<int>::max());
    numbers.push_back(digits.empty()            ? 0
                      : d.status == Decimal::Ok ? static_cast<int>(d.value)
                                                : -1);
    if (end == std::string_view::npos) return numbers;
    parameters.remove_prefix(end + 1);
  }
}

// Whether kitty's answer is to our query: its image number among the keys before ';'.
bool answers_kitty_query(std::string_view reply) {
  std::string_view keys = reply.substr(0, reply.find(';'));
  while (!keys.empty()) {
    const std::size_t end = keys.find(',');
    if (keys.substr(0, end) == kKittyQueryKey) return true;
    if (end == std::string_view::npos) break;
    keys.remove_prefix(end + 1);
  }
  return false;
}

bool is_parameter(char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool is_intermediate(char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool is_final(char c) {
  return c >= 0x40 && c <= 0x7E;
}

}  // namespace

std::string joined(const TypedBytes& typed) {
  std::string bytes;
  for (const TypedRun& run : typed) bytes += run.bytes;
  return bytes;
}

AnswerReader::AnswerReader(TerminalSize size) : size_(size) {}

AnswerReader::Start AnswerReader::classify(std::string_view bytes, std::size_t& n) {
  if (bytes.size() < 2) return Start::Unfinished;
  if (bytes.starts_with(kCsi)) {
    // CSI ? ... is never a key; of the others only the window reports end in 't'.
    const bool private_answer = bytes.starts_with(kCsiPrivate);
    if (bytes.size() < kCsiPrivate.size()) return Start::Unfinished;
    for (std::size_t j = private_answer ? kCsiPrivate.size() : kCsi.size(); j < bytes.size(); ++j) {
      const char c = bytes[j];
      if (is_parameter(c) || (private_answer && is_intermediate(c))) {
        // Its final byte would make it longer than any answer.
        if (j + 1 >= kLongestAnswer) return Start::NotAnswer;
        continue;
      }
      if (!is_final(c)) return Start::NotAnswer;
      n = j + 1;
      return private_answer || c == kWindowReportFinal ? Start::Answer : Start::NotAnswer;
    }
    return Start::Unfinished;
  }
  // Strings up to ST: kitty's graphics answers and device control strings.
  std::size_t body = 0;
  if (bytes.starts_with(kApcGraphics)) {
    body = kApcGraphics.size();
  } else if (bytes.starts_with(kDcs)) {
    body = kDcs.size();
  } else if (bytes.size() < kApcGraphics.size() && kApcGraphics.starts_with(bytes)) {
    return Start::Unfinished;
  } else {
    return Start::NotAnswer;
  }
  // Its ST counts whole: one that would end past the longest answer ends none, so the first
  // kLongestAnswer bytes decide, however they were split.
  const std::size_t end = bytes.find(kSt, body);
  if (end != std::string_view::npos && end + kSt.size() <= kLongestAnswer) {
    n = end + kSt.size();
    return Start::Answer;
  }
  return bytes.size() >= kLongestAnswer ? Start::NotAnswer : Start::Unfinished;
}

void AnswerReader::take_answer(std::string_view answer) {
  if (answer.starts_with(kApcGraphics)) {
    const std::string_view reply =
        answer.substr(kApcGraphics.size(), answer.size() - kApcGraphics.size() - kSt.size());
    if (answers_kitty_query(reply) && reply.ends_with(kKittyAnswerOk)) answers_.kitty = true;
    return;
  }
  if (!answer.starts_with(kCsi)) return;  // a device control string tells us nothing
  const char final = answer.back();
  if (answer.starts_with(kCsiPrivate)) {
    if (final != kDeviceAttributesFinal) return;
    answers_.attributes = true;
    const std::string_view inner =
        answer.substr(kCsiPrivate.size(), answer.size() - kCsiPrivate.size() - 1);
    for (const int attribute : numbers_of(inner)) {
      answers_.sixel = answers_.sixel || attribute == kSixelAttribute;
    }
    done_ = true;  // the last of the batch
    return;
  }
  const std::vector<int> v =
      numbers_of(answer.substr(kCsi.size(), answer.size() - kCsi.size() - 1));
  if (v.size() != 3 || v[1] <= 0 || v[2] <= 0) return;
  if (v[0] == kCellSizeReport) answers_.cell = {v[2], v[1]};
  // Only a fallback: the cell's own size wins wherever it came in the batch.
  if (v[0] == kAreaSizeReport && answers_.cell.width == 0 && size_.columns > 0 && size_.rows > 0) {
    const CellPixels from_area{v[2] / size_.columns, v[1] / size_.rows};
    if (from_area.width > 0 && from_area.height > 0) answers_.cell = from_area;
  }
}

void AnswerReader::hand_on(std::size_t from, std::size_t to, TypedBytes& typed) const {
  for (std::size_t k = 0; k < arrivals_.size(); ++k) {
    const std::size_t begin = std::max(from, arrivals_[k].offset);
    const std::size_t end =
        std::min(to, k + 1 < arrivals_.size() ? arrivals_[k + 1].offset : held_.size());
    if (begin >= end) continue;
    const std::string_view bytes = std::string_view(held_).substr(begin, end - begin);
    if (!typed.empty() && typed.back().at == arrivals_[k].at) {
      typed.back().bytes += bytes;
    } else {
      typed.push_back({arrivals_[k].at, std::string(bytes)});
    }
  }
}

void AnswerReader::drop(std::size_t n) {
  std::vector<Arrival> kept;
  for (std::size_t k = 0; k < arrivals_.size(); ++k) {
    const std::size_t end = k + 1 < arrivals_.size() ? arrivals_[k + 1].offset : held_.size();
    if (end > n) kept.push_back({std::max(arrivals_[k].offset, n) - n, arrivals_[k].at});
  }
  arrivals_ = std::move(kept);
  held_.erase(0, n);
}

void AnswerReader::feed(std::string_view bytes, HostClock::time_point at, TypedBytes& typed) {
  if (bytes.empty()) return;
  arrivals_.push_back({held_.size(), at});
  held_ += bytes;
  std::size_t i = 0;     // held_ before i is dealt with
  std::size_t from = 0;  // where the typed bytes not yet handed on begin
  while (i < held_.size() && !done_) {
    if (held_[i] != kEscByte) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    const Start start = classify(std::string_view(held_).substr(i), n);
    if (start == Start::Unfinished) break;
    if (start == Start::Answer) {
      hand_on(from, i, typed);
      take_answer(std::string_view(held_).substr(i, n));
      i += n;
      from = i;
    } else {
      ++i;  // what follows the ESC goes on as it comes
    }
  }
  // After the batch's last answer all is typed.
  if (done_) i = held_.size();
  hand_on(from, i, typed);
  drop(i);
}

void AnswerReader::end_of_input(TypedBytes& typed) {
  hand_on(0, held_.size(), typed);
  drop(held_.size());
}

ReadAnswers read_answers(std::string_view bytes, TerminalSize size) {
  AnswerReader reader(size);
  ReadAnswers read;
  reader.feed(bytes, HostClock::time_point{}, read.typed);
  reader.end_of_input(read.typed);
  read.answers = reader.answers();
  return read;
}

ReadAnswers ask_terminal(TerminalPort& terminal, const std::function<HostClock::time_point()>& now,
                         HostClock::duration limit) {
  const TerminalSize size = terminal.size();
  terminal.write_frame(kCapabilityQueries);
  const HostClock::time_point asked = now();
  const HostClock::time_point give_up = asked + limit;
  AnswerReader reader(size);
  ReadAnswers read;
  std::string bytes;
  for (;;) {
    bytes.clear();
    const bool connected = terminal.read_input(bytes);
    const HostClock::time_point at = now();
    reader.feed(bytes, at, read.typed);
    if (reader.done() || !connected || at >= give_up) break;
    terminal.wait(give_up - at);
  }
  read.answers = reader.answers();
  if (!reader.done()) read.late = reader;
  return read;
}

}  // namespace panel
