#include "platform/readout/reading_sentences.h"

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

void keys_sentence(std::vector<Sentence>& out, const ScreenReading& r) {
  const std::string keys = keys_of_the_moment(r);
  if (!keys.empty()) add(out, "Keys: " + keys + ".");
}

void band_sentences(std::vector<Sentence>& out, const ScreenReading& before,
                    const ScreenReading& after, const ScreenWords& w) {
  for (std::size_t g = 0; g < after.groups.size(); ++g) {
    const std::string name = spoken(w.groups[g].heading);
    const GroupShown& was = before.groups[g];
    const GroupShown& is = after.groups[g];
    if (is.heading == BandShown::Inverted && was.heading != BandShown::Inverted) {
      add(out, name + ".");
    }
    if (is.option >= 0 && is.option != was.option) {
      add(out, name + ": " + w.groups[g].options[static_cast<std::size_t>(is.option)] + ".");
    }
    if (is.heading == BandShown::Unreadable || is.option == kUnreadableOption) {
      if (was.heading != is.heading || was.option != is.option) add(out, name + ": unreadable.");
    }
  }
}

}  // namespace

std::string keys_of_the_moment(const ScreenReading& r) {
  if (r.screen == ScreenShown::Setup) {
    if (r.unit == kNoUnit) return "a, b, c or d names the unit";
    return "Enter takes a heading or an option, Space shows the next option";
  }
  if (r.screen == ScreenShown::Status) {
    return out_of_rounds(r) ? "any two keys end the run" : "Space starts and stops firing";
  }
  return "";
}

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
  if (r.screen == ScreenShown::Status && r.warning != WarningShown::None) add(out, w.warning + ".");
  keys_sentence(out, r);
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
  if (after.screen == ScreenShown::Status) {
    const bool fired = firing_shown(before);
    const bool fires = firing_shown(after);
    const bool moved =
        before.rounds_cells != after.rounds_cells || before.time_cells != after.time_cells;
    if (fires && !fired) {
      add(out, "Firing: " + counters(after) + ".", SentenceKind::Start);
    } else if (fires && moved) {
      add(out, "Firing: " + counters(after) + ".", SentenceKind::Progress);
    } else if (fired && !fires) {
      add(out, (out_of_rounds(after) ? "Out of rounds: " : "Stopped: ") + counters(after) + ".");
    } else if (moved) {
      add(out, "Counters: " + counters(after) + ".");
    }
    if (before.warning == WarningShown::None && after.warning != WarningShown::None) {
      add(out, after.warning == WarningShown::Unreadable ? "Warning unreadable." : w.warning + ".");
    }
  }
  if (keys_of_the_moment(before) != keys_of_the_moment(after)) keys_sentence(out, after);
  return out;
}

}  // namespace panel
