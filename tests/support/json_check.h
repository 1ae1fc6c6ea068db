// Whether a text is one whole JSON value, as RFC 8259 spells it: for the tests that hold what
// the programs write (a line of --events, a --describe) to being JSON at all, before anything
// it says.
#pragma once

#include <cctype>
#include <cstddef>
#include <string_view>

namespace panel::testing {

// Checks the text by recursive descent with one cursor, at_, that only moves forward: value picks
// a rule from the character under it, and members and elements call value again for what they
// hold. A rule that matches leaves the cursor just past what it took; a false goes straight up
// with no backtracking, wherever the cursor then stands. The cursor is never set back, so a
// checker answers whole() once, and is_json makes a fresh one for each text.
class JsonCheck {
 public:
  explicit JsonCheck(std::string_view text) : text_(text) {}

  // The whole text is one value, with nothing but blanks around it.
  bool whole() {
    blanks();
    if (!value(0)) return false;
    blanks();
    return at_ == text_.size();
  }

 private:
  // The outermost value has depth 0, so a number within 64 arrays passes and one within 65 fails;
  // this bounds the recursion, and with it the stack.
  static constexpr int kDeepest = 64;

  bool more() const { return at_ < text_.size(); }
  // At the end this gives '\0', which no rule accepts, so callers need no end test of their own.
  char peek() const { return more() ? text_[at_] : '\0'; }
  bool take(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  void blanks() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  bool digits() {
    const std::size_t from = at_;
    while (more() && std::isdigit(static_cast<unsigned char>(peek())) != 0) ++at_;
    return at_ > from;
  }

  bool value(int depth) {
    if (depth > kDeepest) return false;
    switch (peek()) {
      case '{':
        return members(depth);
      case '[':
        return elements(depth);
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  bool members(int depth) {
    take('{');
    blanks();
    if (take('}')) return true;
    for (;;) {
      blanks();
      if (!string()) return false;
      blanks();
      if (!take(':')) return false;
      blanks();
      if (!value(depth + 1)) return false;
      blanks();
      // After a comma the loop insists on another name, so {"a":1,} fails.
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  bool elements(int depth) {
    take('[');
    blanks();
    if (take(']')) return true;
    for (;;) {
      blanks();
      if (!value(depth + 1)) return false;
      blanks();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  bool string() {
    if (!take('"')) return false;
    while (more()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      const char escaped = peek();
      // If the text ends at the backslash this steps past the end; the '\0' in escaped then
      // matches no escape, and the string fails before the cursor is used again.
      ++at_;
      if (escaped == 'u') {
        for (int i = 0; i < 4; ++i, ++at_) {
          if (std::isxdigit(static_cast<unsigned char>(peek())) == 0) return false;
        }
      } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
        return false;
      }
    }
    return false;
  }

  bool number() {
    take('-');
    if (take('0')) {
      // A leading zero stands alone: 0, -0 and 0.5 pass, 01 fails here.
      if (std::isdigit(static_cast<unsigned char>(peek())) != 0) return false;
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

inline bool is_json(std::string_view text) {
  return JsonCheck(text).whole();
}

}  // namespace panel::testing
