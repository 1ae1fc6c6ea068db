#include "platform/readout/reading_sentences.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include "platform/readout/reading_events.h"

namespace panel {
namespace {

// "WEAPON STATUS" as a sentence begins it: "Weapon status"; short words, as IFF, stay.
std::string spoken(const std::vector<std::string>& heading) {
  std::string out;
  bool first = true;
  for (const std::string& line : heading) {
    std::istringstream words(line);
    for (std::string word; words >> word; first = false) {
      if (word.size() > 3) {
        for (std::size_t k = first ? 1 : 0; k < word.size(); ++k) {
          word[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[k])));
        }
      }
      out += (out.empty() ? "" : " ") + word;
    }
  }
  return out;
}

std::string counters(const ScreenReading& r) {
  const int rounds = shown_rounds(r);
  const std::string time = shown_time(r);
  return (rounds < 0 ? std::string("unreadable") : std::to_string(rounds)) + " rounds, " +
         (time.empty() ? std::string("unreadable") : time) + " seconds";
}

void add(std::vector<Sentence>& out, std::string text, SentenceKind kind = SentenceKind::Said) {
  out.push_back({kind, std::move(text)});
}

const std::string& option_word(const ScreenWords& w, std::size_t group, int option) {
  static const std::string unknown = "unreadable";
  const std::vector<std::string>& options = w.groups[group].options;
  return option >= 0 && static_cast<std::size_t>(option) < options.size()
             ? options[static_cast<std::size_t>(option)]
             : unknown;
}

// "SAFE (marked) or ARMED": the group's options in screen order, the inverted one marked.
std::string options_list(const ScreenWords& w, std::size_t group, int marked) {
  const std::vector<std::string>& options = w.groups[group].options;
  std::string out;
  for (std::size_t k = 0; k < options.size(); ++k) {
    if (k > 0) out += k + 1 == options.size() ? " or " : ", ";
    out += options[k];
    if (static_cast<int>(k) == marked) out += " (marked)";
  }
  return out;
}

// A finished group first, then the group the walk goes on to, then the option shown: the order
// in which the walk inverts them, also when it comes back to WEAPON STATUS after the last group.
void band_sentences(std::vector<Sentence>& out, const ScreenReading& before,
                    const ScreenReading& after, const ScreenWords& w) {
  const auto name = [&w](std::size_t g) { return spoken(w.groups[g].heading); };
  for (std::size_t g = 0; g < after.groups.size(); ++g) {
    const GroupShown& was = before.groups[g];
    const GroupShown& is = after.groups[g];
    if (is.heading == BandShown::Plain && is.option >= 0 &&
        (was.heading == BandShown::Inverted || was.option != is.option)) {
      add(out, name(g) + " set to " + option_word(w, g, is.option) + ".");
    }
  }
  for (std::size_t g = 0; g < after.groups.size(); ++g) {
    const GroupShown& was = before.groups[g];
    const GroupShown& is = after.groups[g];
    if (is.heading == BandShown::Inverted && was.heading != BandShown::Inverted) {
      add(out, name(g) + ", options " + options_list(w, g, is.option) + ".");
    }
  }
  for (std::size_t g = 0; g < after.groups.size(); ++g) {
    const GroupShown& was = before.groups[g];
    const GroupShown& is = after.groups[g];
    if (is.heading == BandShown::Inverted && was.heading == BandShown::Inverted && is.option >= 0 &&
        is.option != was.option) {
      add(out, name(g) + ": " + option_word(w, g, is.option) + ".");
    }
    if (is.heading == BandShown::Unreadable || is.option == kUnreadableOption) {
      if (was.heading != is.heading || was.option != is.option) add(out, name(g) + ": unreadable.");
    }
  }
}

// A gauge in quarters of its scale, as its ticks show them: 0 (under a quarter) to 4 (full);
// -1 when unreadable.
int quarters(int lit_rows, const ScreenWords& w) {
  if (lit_rows < 0 || w.bar_rows <= 0) return -1;
  return std::min(4, lit_rows * 4 / w.bar_rows);
}

constexpr std::array<const char*, 5> kQuarterWords{"", "a quarter", "half", "three quarters",
                                                   "full"};

std::string label(const ScreenWords& w, std::size_t k, const char* otherwise) {
  return k < w.status_labels.size() ? w.status_labels[k] : otherwise;
}
std::string temp_label(const ScreenWords& w) {
  return label(w, 4, "Temp");
}
std::string range_label(const ScreenWords& w) {
  return label(w, 5, "R(M)");
}

// "Temp over half.": where a gauge's bar stands.
std::string gauge_sentence(const std::string& name, int level) {
  if (level < 0) return name + " unreadable.";
  if (level == 0) return name + " under a quarter.";
  if (level == 4) return name + " full.";
  return name + " over " + kQuarterWords[static_cast<std::size_t>(level)] + ".";
}

// "Temp rises past half.", "Temp falls below three quarters.": the bar past a quarter's tick.
void temp_crossing(std::vector<Sentence>& out, const ScreenReading& before,
                   const ScreenReading& after, const ScreenWords& w) {
  const int was = quarters(before.temp_rows, w);
  const int is = quarters(after.temp_rows, w);
  if (was == is) return;
  const std::string name = temp_label(w);
  if (is < 0 || was < 0) {
    add(out, gauge_sentence(name, is));
  } else if (is > was) {
    const std::string past = kQuarterWords[static_cast<std::size_t>(is)];
    add(out, name + (is == 4 ? " rises to full." : " rises past " + past + "."));
  } else {
    add(out, name + " falls below " + kQuarterWords[static_cast<std::size_t>(is) + 1] + ".");
  }
}

// The time shown is the rounds' at full rate (a fifteenth of a second each), but for the tick
// between a step's leading cell and its counters (000 as the hundreds run out, 0.00 with
// fifteen rounds left): a sample of the counters is not taken there.
bool counters_agree(const ScreenReading& r) {
  const int rounds = shown_rounds(r);
  const std::string time = shown_time(r);
  if (rounds < 0 || time.empty()) return true;  // said as it is, unreadable
  const int hundredths = rounds * 20 / 3;
  const std::string seconds = std::to_string(hundredths / 100);
  const int cents = hundredths % 100;
  return time == seconds + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

void status_sentences(std::vector<Sentence>& out, const ScreenReading& before,
                      const ScreenReading& after, const ScreenWords& w) {
  const bool fired = firing_shown(before);
  const bool fires = firing_shown(after);
  const bool moved =
      before.rounds_cells != after.rounds_cells || before.time_cells != after.time_cells;
  if (fires && !fired) {
    add(out, "Firing: " + counters(after) + ".", SentenceKind::Start);
    add(out, gauge_sentence(range_label(w), quarters(after.range_rows, w)));
  } else if (fires && moved) {
    if (counters_agree(after)) add(out, "Firing: " + counters(after) + ".", SentenceKind::Progress);
  } else if (fired && !fires) {
    add(out, (out_of_rounds(after) ? "Out of rounds: " : "Stopped: ") + counters(after) + ".");
  } else if (moved) {
    add(out, "Counters: " + counters(after) + ".");
  }
  if (before.warning == WarningShown::None && after.warning != WarningShown::None) {
    // The heat the warning finds, in place of a quarter passed at the same step.
    add(out, gauge_sentence(temp_label(w), quarters(after.temp_rows, w)));
    add(out, after.warning == WarningShown::Unreadable ? "Warning unreadable." : w.warning + ".");
  } else {
    temp_crossing(out, before, after, w);
  }
}

}  // namespace

std::vector<Sentence> reading_summary(const ScreenReading& r, const ScreenWords& w) {
  std::vector<Sentence> out;
  switch (r.screen) {
    case ScreenShown::Blank:
      add(out, "The screen is blank.");
      return out;
    case ScreenShown::Unknown:
      add(out, "The screen shows neither of its screens as drawn.");
      return out;
    case ScreenShown::Setup:
      add(out, "Set-up screen, " + w.title + ", " + w.subtitle + ".");
      break;
    case ScreenShown::Status:
      add(out, "Status screen: " + counters(r) + ".");
      break;
  }
  if (r.unit != kNoUnit) add(out, std::string("Unit ") + r.unit + ".");
  if (r.screen == ScreenShown::Setup) band_sentences(out, ScreenReading{}, r, w);
  if (r.screen == ScreenShown::Status) {
    add(out, gauge_sentence(temp_label(w), quarters(r.temp_rows, w)));
    if (firing_shown(r)) {
      add(out, "Firing.");
      add(out, gauge_sentence(range_label(w), quarters(r.range_rows, w)));
    }
    if (r.warning != WarningShown::None) add(out, w.warning + ".");
  }
  return out;
}

std::vector<Sentence> reading_sentences(const ScreenReading& before, const ScreenReading& after,
                                        const ScreenWords& w) {
  if (before.screen != after.screen) return reading_summary(after, w);
  std::vector<Sentence> out;
  if (after.unit != before.unit && after.unit != kNoUnit) {
    add(out, after.unit == kUnreadableMark ? std::string("Unit unreadable.")
                                           : std::string("Unit ") + after.unit + " named.");
  }
  if (after.screen == ScreenShown::Setup) band_sentences(out, before, after, w);
  if (after.screen == ScreenShown::Status) status_sentences(out, before, after, w);
  return out;
}

std::string standing_sentence(const ScreenReading& r, const ScreenWords& w) {
  if (r.screen == ScreenShown::Setup) {
    if (r.unit == kNoUnit) return "No unit named yet.";
    for (std::size_t g = 0; g < r.groups.size(); ++g) {
      if (r.groups[g].heading != BandShown::Inverted) continue;
      const std::string name = spoken(w.groups[g].heading);
      if (r.groups[g].option < 0) return name + " waits for Enter.";
      return name + " stays " + option_word(w, g, r.groups[g].option) + ".";
    }
    return "";
  }
  if (r.screen == ScreenShown::Status && !out_of_rounds(r)) {
    return firing_shown(r) ? "Still firing." : "Not firing.";
  }
  return "";
}

bool unchanged_by_key(const ScreenReading& before, const ScreenReading& after) {
  if (before.screen != after.screen) return false;
  if (after.screen == ScreenShown::Setup) return before == after;
  if (after.screen == ScreenShown::Status) return firing_shown(before) == firing_shown(after);
  return false;
}

}  // namespace panel
