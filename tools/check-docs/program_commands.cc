/*
 * Turns the commands and synopses of the pages into argument lists and reads them with the
 * launcher's own parse_options. For a typed command, command_words strips what stands in front,
 * which program_command needs, as it recognises a program or make run by the leading words. For a
 * synopsis, synopsis_runs builds the lists itself, with sample filling in the value names. What
 * cannot be read comes back as an empty optional or a message, and the only state kept is constant
 * tables.
 */
#include "tools/check-docs/program_commands.h"

#include <filesystem>
#include <map>
#include <regex>
#include <string_view>

#include "tools/check-docs/doc_pages.h"

namespace panel::check_docs {

// Stops at the first word that is neither sudo nor an assignment, so a later ARGS=... stays in
// place for program_command. Text with nothing else in it gives an empty list.
Args command_words(const std::string& text) {
  Args all = words(text);
  std::size_t first = 0;
  static const std::regex kAssignment(R"([A-Z_][A-Z0-9_]*=.*)");
  while (first < all.size() &&
         (all[first] == "sudo" || std::regex_match(all[first], kAssignment))) {
    ++first;
  }
  return Args(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
}

namespace {

bool is_program(const std::string& word) {
  return word == "panel400" || word == "panel480" || word == "build/bin/panel400" ||
         word == "build/bin/panel480";
}

}  // namespace

std::optional<ProgramCommand> program_command(const Args& words_of) {
  if (words_of.empty()) return std::nullopt;
  if (is_program(words_of[0])) {
    return ProgramCommand{std::filesystem::path(words_of[0]).filename().string(),
                          Args(words_of.begin() + 1, words_of.end())};
  }
  if (words_of[0] == "make" && words_of.size() > 1 && words_of[1] == "run") {
    for (const std::string& word : words_of) {
      // The first ARGS= word counts, and make run without one is no program command here.
      if (word.rfind("ARGS=", 0) == 0) return ProgramCommand{"panel480", words(word.substr(5))};
    }
  }
  return std::nullopt;
}

// A new value name in a synopsis needs an entry here, or synopsis_runs gives up with a message.
std::optional<std::string> sample(const std::string& placeholder) {
  static const std::map<std::string, std::string> kSamples{
      {"N", "2"},      {"FILE", "x.keys"},     {"FILE.png", "x.png"}, {"FILE.gif", "x.gif"},
      {"SCRIPT", "a"}, {"SELECTORS", "block"}, {"SECONDS", "1"},      {"BUILD", "build"},
  };
  const auto found = kSamples.find(placeholder);
  if (found == kSamples.end()) return std::nullopt;
  return found->second;
}

// Each alternative is tried alone after the fixed words, never together with another. With literal
// values, "[--a x|y | --b]" gives four runs: the fixed words alone, then with --a x, with --a y
// and with --b.
std::variant<std::vector<Args>, std::string> synopsis_runs(const std::string& text) {
  static const std::regex kPart(R"(\[([^\]]*)\])");
  Args fixed;
  std::vector<Args> alternatives;
  std::string outside;
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPart);
       it != std::sregex_iterator(); ++it) {
    // The added space keeps the words before and after a bracket from running together.
    outside += text.substr(last, static_cast<std::size_t>(it->position()) - last) + " ";
    last = static_cast<std::size_t>(it->position() + it->length());
    // Only a bar with spaces around it parts options. A bare one parts the values of a single
    // option and is split further down.
    static const std::regex kBar(" \\| ");
    const std::string part = std::regex_replace(std::string((*it)[1]), kBar, "\n");
    for (const std::string& alternative : lines_of(part)) {
      const Args option = words(alternative);
      if (option.empty()) continue;
      if (option.size() == 1) {
        alternatives.push_back(option);
        continue;
      }
      std::string values = option[1];
      for (char& c : values) c = c == '|' ? '\n' : c;
      for (const std::string& value : lines_of(values)) {
        if (!is_placeholder(value)) {
          alternatives.push_back({option[0], value});
        } else if (const auto stand_in = sample(value)) {
          alternatives.push_back({option[0], *stand_in});
        } else {
          return "no sample value for " + value;
        }
      }
    }
  }
  outside += text.substr(last);
  for (const std::string& word : words(outside)) {
    if (!is_placeholder(word)) {
      fixed.push_back(word);
    } else if (const auto stand_in = sample(word)) {
      fixed.push_back(*stand_in);
    } else {
      return "no sample value for " + word;
    }
  }
  std::vector<Args> runs{fixed};
  for (const Args& alternative : alternatives) {
    Args run = fixed;
    run.insert(run.end(), alternative.begin(), alternative.end());
    runs.push_back(run);
  }
  return runs;
}

std::variant<LaunchOptions, OptionError> parse(const Args& args,
                                               std::optional<SettingsFile> settings) {
  // Without --frontend, a page's command is typed on a desktop.
  static const FrontendChoice kOnDesktop{Frontend::Window, Frontend::Terminal};
  std::vector<std::string_view> views(args.begin(), args.end());
  return parse_options(views, kOnDesktop, [&settings] { return settings; });
}

std::string joined(const Args& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

// Takes the first match anywhere in the comment: "# status 2: no file" gives 2. The number has to
// fit an int, or stoi throws.
std::optional<int> documented_status(const std::string& comment) {
  static const std::regex kStatus(R"(status (\d+))");
  std::smatch match;
  if (!std::regex_search(comment, match, kStatus)) return std::nullopt;
  return std::stoi(match[1]);
}

}  // namespace panel::check_docs
