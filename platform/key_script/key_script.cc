#include "platform/key_script/key_script.h"

#include <array>
#include <optional>
#include <utility>

#include "platform/key_script/decimal.h"

namespace panel {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t code;
};

// clang-format off
constexpr std::array<NamedKey, 4> kNamedKeys{{
  {"ENTER", 13},  // ends a choice in the selection walk
  {"SPACE", 32},  // steps an option; starts and stops firing
  {"ESC",   27},
  {"TAB",    9},
}};
// clang-format on

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_printable(char c) {
  return c > ' ' && c < 0x7F;
}

// What a token means, or why it means nothing.
struct Key {
  std::uint8_t code;
};
struct Repeat {
  std::uint8_t code;
  std::uint32_t times;
  std::uint32_t pace;  // ticks before each key, or 0 for keys back to back
};
struct Pause {
  std::uint32_t ticks;
};
struct ClockStart {
  std::uint16_t count;
};
struct Rejected {
  std::string reason;
};
using Token = std::variant<Key, Repeat, Pause, ClockStart, Rejected>;

constexpr std::string_view kClockDirective = "CLOCK=";

std::variant<std::uint8_t, Rejected> parse_key(std::string_view text) {
  for (const NamedKey& named : kNamedKeys) {
    if (text == named.name) return named.code;
  }
  if (text.front() == '#') {
    const Decimal code = parse_decimal(text.substr(1), 255);
    if (code.status == Decimal::Ok) return static_cast<std::uint8_t>(code.value);
    if (code.status == Decimal::TooLarge) return Rejected{"code out of range: 0 to 255"};
    return Rejected{"a code is # and a decimal number from 0 to 255"};
  }
  if (text.size() == 1) {
    if (is_printable(text[0])) return static_cast<std::uint8_t>(text[0]);
    return Rejected{"not a printable character; write its code as #N"};
  }
  return Rejected{
      "not a key: the named keys are ENTER, SPACE, ESC and TAB; any other key is one "
      "printable character or #N"};
}

Token parse_pause(std::string_view text) {
  if (text.find('*') != std::string_view::npos) {
    return Rejected{"only keys repeat; a pause is +N alone"};
  }
  const Decimal ticks = parse_decimal(text.substr(1), kMaxPause);
  if (ticks.status == Decimal::Ok) return Pause{static_cast<std::uint32_t>(ticks.value)};
  if (ticks.status == Decimal::TooLarge)
    return Rejected{"pause out of range: 0 to " + std::to_string(kMaxPause)};
  return Rejected{"a pause is + and a decimal number of ticks"};
}

Token parse_clock_start(std::string_view text) {
  const Decimal count = parse_decimal(text.substr(kClockDirective.size()), 0xFFFF);
  if (count.status == Decimal::Ok) return ClockStart{static_cast<std::uint16_t>(count.value)};
  return Rejected{"the clock start is CLOCK= and a tick count from 0 to 65535"};
}

Token parse_token(std::string_view text) {
  if (text.front() == '+') return parse_pause(text);
  if (text.starts_with(kClockDirective)) return parse_clock_start(text);

  // The last * splits off the count; a * in front is the key 42 itself, so * and **3 work.
  const std::size_t star = text.rfind('*');
  if (star == 0 || star == std::string_view::npos) {
    auto key = parse_key(text);
    if (auto* rejected = std::get_if<Rejected>(&key)) return *rejected;
    return Key{std::get<std::uint8_t>(key)};
  }
  auto key = parse_key(text.substr(0, star));
  if (auto* rejected = std::get_if<Rejected>(&key)) return *rejected;
  // KEY*K/P: the count, then the pace after the first / that follows it.
  std::string_view count = text.substr(star + 1);
  std::optional<std::uint32_t> pace;
  if (const std::size_t slash = count.find('/'); slash != std::string_view::npos) {
    const Decimal ticks = parse_decimal(count.substr(slash + 1), kMaxPause);
    if (ticks.status == Decimal::Malformed) {
      return Rejected{"a paced repeat is KEY*K/P with P a decimal number of ticks"};
    }
    if (ticks.status == Decimal::TooLarge) {
      return Rejected{"pace out of range: 0 to " + std::to_string(kMaxPause)};
    }
    pace = static_cast<std::uint32_t>(ticks.value);
    count = count.substr(0, slash);
  }
  const Decimal times = parse_decimal(count, kMaxScriptKeys);
  if (times.status == Decimal::Ok && times.value > 0) {
    return Repeat{std::get<std::uint8_t>(key), static_cast<std::uint32_t>(times.value),
                  pace.value_or(0)};
  }
  if (times.status == Decimal::Malformed) {
    return Rejected{"a repeat is KEY*K with K a decimal number from 1"};
  }
  return Rejected{"repeat count out of range: 1 to " + std::to_string(kMaxScriptKeys)};
}

// Builds the script from the tokens' meanings, holding back the pending pause for the next key.
class ScriptBuilder {
 public:
  std::optional<std::string> add(const Token& token) {
    if (const auto* clock = std::get_if<ClockStart>(&token)) {
      if (script_.clock_start) return "the clock start is given twice";
      script_.clock_start = clock->count;
      return std::nullopt;
    }
    if (const auto* pause = std::get_if<Pause>(&token)) {
      if (pending_pause_ + pause->ticks > kMaxPause) {
        return "pauses in a row add up to more than " + std::to_string(kMaxPause) + " ticks";
      }
      pending_pause_ += pause->ticks;
      return std::nullopt;
    }
    const auto* repeat = std::get_if<Repeat>(&token);
    const std::uint8_t code = repeat ? repeat->code : std::get<Key>(token).code;
    const std::uint32_t times = repeat ? repeat->times : 1;
    const std::uint32_t pace = repeat ? repeat->pace : 0;
    if (script_.keys.size() + times > kMaxScriptKeys) {
      return "the script would hold more than " + std::to_string(kMaxScriptKeys) + " keys";
    }
    if (pending_pause_ + pace > kMaxPause) {
      return "the pause before it and its pace add up to more than " + std::to_string(kMaxPause) +
             " ticks";
    }
    script_.keys.push_back({code, static_cast<std::uint32_t>(pending_pause_ + pace)});
    script_.keys.insert(script_.keys.end(), times - 1, ScriptedKey{code, pace});
    pending_pause_ = 0;
    return std::nullopt;
  }

  KeyScript finish() {
    script_.trailing_pause = static_cast<std::uint32_t>(pending_pause_);
    return std::move(script_);
  }

 private:
  KeyScript script_;
  std::uint64_t pending_pause_ = 0;
};

std::string printable(std::string_view token) {
  std::string shown;
  for (const char c : token) {
    if (is_printable(c)) {
      shown += c;
    } else {
      // Spelled by hand: the page's module carries no printf.
      constexpr std::string_view kHex = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  return shown;
}

}  // namespace

std::string spell_key(std::uint8_t code) {
  for (const NamedKey& named : kNamedKeys) {
    if (code == named.code) return std::string(named.name);
  }
  const char c = static_cast<char>(code);
  // # and + would start a code or a pause, ; a comment.
  if (is_printable(c) && c != '#' && c != '+' && c != ';') return std::string(1, c);
  return "#" + std::to_string(code);
}

std::string describe(const KeyScriptError& error) {
  std::string quoted = printable(error.token);
  if (error.token_length > error.token.size()) {
    quoted += "\xE2\x80\xA6' (" + std::to_string(error.token_length) + " characters)";
  } else {
    quoted += "'";
  }
  return "token " + std::to_string(error.token_number) + " '" + quoted + ": " + error.reason;
}

// Moves at past blanks and comments: a ; that starts a token comments out the rest of its line.
void skip_blanks_and_comments(std::string_view text, std::size_t& at) {
  for (;;) {
    while (at < text.size() && is_blank(text[at])) ++at;
    if (at == text.size() || text[at] != ';') return;
    while (at < text.size() && text[at] != '\n') ++at;
  }
}

std::variant<KeyScript, KeyScriptError> parse_key_script(std::string_view text) {
  ScriptBuilder builder;
  std::size_t token_number = 0;
  std::size_t at = 0;
  for (;;) {
    skip_blanks_and_comments(text, at);
    if (at == text.size()) break;
    std::size_t end = at;
    while (end < text.size() && !is_blank(text[end])) ++end;
    const std::string_view word = text.substr(at, end - at);
    at = end;
    ++token_number;

    const Token token = parse_token(word);
    const auto error = [&](std::string reason) {
      return KeyScriptError{token_number, std::string(word.substr(0, kShownTokenChars)),
                            word.size(), std::move(reason)};
    };
    if (const auto* rejected = std::get_if<Rejected>(&token)) return error(rejected->reason);
    if (auto refused = builder.add(token)) return error(std::move(*refused));
  }
  return builder.finish();
}

}  // namespace panel
