// Every command the README and docs/ show, held to the programs as they are: the headless ones
// are run and must end and write as shown; the others have their options and values read by
// the programs' own option table; make targets, tools, build files, ctest labels and the
// packages of each layer must be those the build and tools/install-deps.sh have; and the
// packages the programs and each module are said to bring are those they link.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apps/launcher/option_table.h"
#include "apps/launcher/options.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

namespace fs = std::filesystem;
using testing::file_text;

const fs::path kSource = PANEL_SOURCE_DIR;
const fs::path kBuild = PANEL_BINARY_DIR;

// A line of a page, for the messages.
struct Place {
  std::string page;
  int line = 0;
};

std::ostream& operator<<(std::ostream& os, const Place& place) {
  return os << place.page << ":" << place.line;
}

struct Command {
  Place place;
  std::string text;     // continuation lines joined, the comment cut off
  std::string comment;  // after '#', as the page says what comes of it
};

struct Block {
  Place place;  // of its first line
  std::vector<std::string> lines;
};

struct Page {
  std::string name;  // as the messages name it: README.md, docs/window.md
  std::string text;
};

std::vector<Page> pages() {
  std::vector<Page> found{{"README.md", file_text((kSource / "README.md").string())}};
  std::vector<fs::path> docs;
  for (const auto& entry : fs::directory_iterator(kSource / "docs")) {
    if (entry.path().extension() == ".md") docs.push_back(entry.path());
  }
  std::sort(docs.begin(), docs.end());
  for (const fs::path& doc : docs) {
    found.push_back({"docs/" + doc.filename().string(), file_text(doc.string())});
  }
  return found;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool blank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// Fenced blocks, and blocks indented by four after a blank line.
std::vector<Block> code_blocks(const Page& page) {
  std::vector<Block> blocks;
  const std::vector<std::string> lines = lines_of(page.text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("```", 0) == 0) {
      Block block{{page.name, static_cast<int>(i + 2)}, {}};
      for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) {
        block.lines.push_back(lines[i]);
      }
      blocks.push_back(block);
    } else if (lines[i].rfind("    ", 0) == 0 && (i == 0 || blank(lines[i - 1]))) {
      Block block{{page.name, static_cast<int>(i + 1)}, {}};
      for (; i < lines.size() && (lines[i].rfind("    ", 0) == 0 || blank(lines[i])); ++i) {
        if (!blank(lines[i])) block.lines.push_back(lines[i].substr(4));
      }
      blocks.push_back(block);
    }
  }
  return blocks;
}

// The page with its code blocks blanked, line for line, as code_blocks finds them.
std::string prose(const Page& page) {
  std::vector<std::string> lines = lines_of(page.text);
  bool fenced = false;
  bool indented = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool fence = lines[i].rfind("```", 0) == 0;
    indented =
        !fenced && lines[i].rfind("    ", 0) == 0 && (indented || i == 0 || blank(lines[i - 1]));
    if (fenced || fence || indented) lines[i].clear();
    if (fence) fenced = !fenced;
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The place of the first shell comment, outside quotes.
std::size_t comment_start(const std::string& line) {
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '#' && (i == 0 || line[i - 1] == ' ')) {
      return i;
    }
  }
  return std::string::npos;
}

// A backslash at the end of a line, dropped: the command goes on in the next.
bool ends_in_backslash(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos || text[last] != '\\') return false;
  text.erase(last);
  return true;
}

// A line indented further than the block continues the command before it (a synopsis), and
// so does a line after one that ends in a backslash.
std::vector<Command> commands(const Block& block) {
  std::vector<Command> found;
  bool continued = false;  // the line before ended in a backslash
  for (std::size_t i = 0; i < block.lines.size(); ++i) {
    const std::string& line = block.lines[i];
    const std::size_t hash = comment_start(line);
    std::string text = line.substr(0, hash);
    const std::string comment = hash == std::string::npos ? "" : line.substr(hash + 1);
    if (!found.empty() && (line.rfind(' ', 0) == 0 || continued)) {
      found.back().text += " " + text;
      continued = ends_in_backslash(found.back().text);
      continue;
    }
    continued = ends_in_backslash(text);
    found.push_back({{block.place.page, block.place.line + static_cast<int>(i)}, text, comment});
  }
  return found;
}

// Words as the shell splits them, quotes removed; a word in brackets keeps them, as a
// synopsis writes an optional part.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> found;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (const char c : text) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) found.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) found.push_back(word);
  return found;
}

bool is_placeholder(const std::string& word) {
  return !word.empty() && std::isupper(static_cast<unsigned char>(word[0])) != 0 &&
         std::none_of(word.begin(), word.end(),
                      [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; });
}

// What a synopsis's value names stand for when its options are read.
std::optional<std::string> sample(const std::string& placeholder) {
  static const std::map<std::string, std::string> kSamples{
      {"N", "2"},      {"FILE", "x.keys"},     {"FILE.png", "x.png"}, {"FILE.gif", "x.gif"},
      {"SCRIPT", "a"}, {"SELECTORS", "block"}, {"SECONDS", "1"},      {"BUILD", "build"},
  };
  const auto found = kSamples.find(placeholder);
  if (found == kSamples.end()) return std::nullopt;
  return found->second;
}

using Args = std::vector<std::string>;

// A synopsis's optional parts, each "[--a X|Y]" or "[--a X | --b Y]", as the argument lists
// that try every option and every value it names, beside the words outside brackets.
std::variant<std::vector<Args>, std::string> synopsis_runs(const std::string& text) {
  static const std::regex kPart(R"(\[([^\]]*)\])");
  Args fixed;
  std::vector<Args> alternatives;
  std::string outside;
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPart);
       it != std::sregex_iterator(); ++it) {
    outside += text.substr(last, static_cast<std::size_t>(it->position()) - last) + " ";
    last = static_cast<std::size_t>(it->position() + it->length());
    std::string part = (*it)[1];
    for (std::size_t bar; (bar = part.find(" | ")) != std::string::npos;)
      part.replace(bar, 3, "\n");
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

// Without --frontend, a page's command is typed on a desktop.
const FrontendChoice kOnDesktop{Frontend::Window, Frontend::Terminal};

std::variant<LaunchOptions, OptionError> parse(const Args& args) {
  std::vector<std::string_view> views(args.begin(), args.end());
  return parse_options(views, kOnDesktop, [] { return std::optional<SettingsFile>(); });
}

std::string joined(const Args& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

std::optional<int> documented_status(const std::string& comment) {
  static const std::regex kStatus(R"(status (\d+))");
  std::smatch match;
  if (!std::regex_search(comment, match, kStatus)) return std::nullopt;
  return std::stoi(match[1]);
}

std::string program_path(const std::string& name) {
  return name == "panel400" ? PANEL400_PATH : PANEL480_PATH;
}

bool is_program(const std::string& word) {
  return word == "panel400" || word == "panel480" || word == "build/bin/panel400" ||
         word == "build/bin/panel480";
}

// A command of the project's own: the program and its arguments, with make's ARGS passed to
// the program make run starts; nothing for another tool.
struct ProgramCommand {
  std::string program;
  Args args;
  bool synopsis = false;
};

std::optional<ProgramCommand> program_command(const Args& words_of) {
  if (words_of.empty()) return std::nullopt;
  const std::string name = fs::path(words_of[0]).filename().string();
  if (is_program(words_of[0])) {
    ProgramCommand command{name, Args(words_of.begin() + 1, words_of.end())};
    return command;
  }
  if (words_of[0] == "make" && words_of.size() > 1 && words_of[1] == "run") {
    for (const std::string& word : words_of) {
      if (word.rfind("ARGS=", 0) == 0) return ProgramCommand{"panel480", words(word.substr(5))};
    }
  }
  return std::nullopt;
}

// The words of a command without sudo and NAME=value in front.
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

struct AllCommands {
  std::vector<Command> list;
  std::vector<std::vector<Command>> by_block;
};

AllCommands all_commands() {
  AllCommands all;
  for (const Page& page : pages()) {
    for (const Block& block : code_blocks(page)) {
      all.by_block.push_back(commands(block));
      for (const Command& command : all.by_block.back()) all.list.push_back(command);
    }
  }
  return all;
}

// The options of one command as the program reads them: every value of a synopsis tried, and
// a command the page shows refused ("# status 2") refused.
void check_options(const Command& command, const ProgramCommand& program) {
  const bool synopsis = command.text.find('[') != std::string::npos;
  if (!synopsis) {
    const auto parsed = parse(program.args);
    const bool refused = std::holds_alternative<OptionError>(parsed);
    if (documented_status(command.comment) == 2) {
      // The words after "status 2: " are the refusal's.
      const std::string said = command.comment.substr(command.comment.find("status 2") + 8);
      const std::string why = said.rfind(": ", 0) == 0 ? said.substr(2) : "";
      EXPECT_TRUE(refused && std::get<OptionError>(parsed).message.find(why) != std::string::npos)
          << command.place << ": '" << command.text << "' is shown refused: " << why;
    } else {
      EXPECT_FALSE(refused) << command.place << ": '" << command.text
                            << "': " << std::get<OptionError>(parsed).message;
    }
    return;
  }
  const auto runs = synopsis_runs(joined(program.args));
  if (const auto* why = std::get_if<std::string>(&runs)) {
    ADD_FAILURE() << command.place << ": " << *why;
    return;
  }
  for (const Args& args : std::get<std::vector<Args>>(runs)) {
    const auto parsed = parse(args);
    EXPECT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
        << command.place << ": " << program.program << " " << joined(args) << ": "
        << std::get<OptionError>(parsed).message;
  }
}

TEST(DocCommands, ProgramOptionsAndValuesAreThoseTheProgramsRead) {
  int checked = 0;
  for (const Command& command : all_commands().list) {
    const auto program = program_command(command_words(command.text));
    if (!program) continue;
    ++checked;
    check_options(command, *program);
  }
  EXPECT_GT(checked, 0) << "no command of the programs found in the pages";
}

bool starts_with(const std::string& bytes, std::string_view magic) {
  return bytes.compare(0, magic.size(), magic) == 0;
}

// What each output of a finished run must hold.
void check_outputs(const Place& place, const fs::path& folder, const LaunchOptions& options,
                   const std::string& out) {
  const Outputs& outputs = options.run.outputs;
  struct Expected {
    const std::optional<std::string>* path;
    std::string_view magic;  // the first bytes of its format; empty: any, but not none
  };
  const std::optional<std::string> recording = options.run.recording.path;
  const Expected expected[] = {
      {&outputs.dump_memory, ""}, {&outputs.screenshot, "\x89PNG"}, {&outputs.movie, "GIF89a"},
      {&outputs.describe, "{"},   {&outputs.events, "{"},           {&recording, ""},
  };
  for (const Expected& e : expected) {
    if (!e.path->has_value()) continue;
    const std::string bytes = **e.path == "-" ? out : file_text((folder / **e.path).string());
    EXPECT_FALSE(bytes.empty()) << place << ": " << **e.path << " not written";
    EXPECT_TRUE(starts_with(bytes, e.magic)) << place << ": " << **e.path << " is not as named";
  }
}

TEST(DocCommands, HeadlessCommandsRunAndWriteWhatTheySay) {
  int ran = 0;
  for (const std::vector<Command>& block : all_commands().by_block) {
    // The commands of one block share a folder, so that a recording made is replayed.
    const testing::TempDir folder;
    for (const Command& command : block) {
      const auto program = program_command(command_words(command.text));
      if (!program || command.text.find('[') != std::string::npos) continue;
      const auto parsed = parse(program->args);
      if (!std::holds_alternative<LaunchOptions>(parsed)) continue;  // the other test says why
      const LaunchOptions& options = std::get<LaunchOptions>(parsed);
      if (options.request != Request::Run || options.run.frontend != Frontend::Headless) continue;
      Args argv{program_path(program->program)};
      argv.insert(argv.end(), program->args.begin(), program->args.end());
      testing::ChildProcess child(argv, {"XDG_CONFIG_HOME=" + folder.file("no-settings")},
                                  folder.file(""));
      const std::optional<int> ended = child.wait_exit(std::chrono::seconds(120));
      ++ran;
      const int status = documented_status(command.comment).value_or(0);
      EXPECT_EQ(ended, status) << command.place << ": '" << command.text
                               << "' ended otherwise: " << child.account();
      if (status == 0) check_outputs(command.place, folder.file(""), options, child.output());
    }
  }
  EXPECT_GT(ran, 0) << "no headless command found in the pages";
}

// A whole word of a file, as a make target or a name in a script.
bool file_has_line_start(const fs::path& file, const std::string& start) {
  for (const std::string& line : lines_of(file_text(file.string()))) {
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

std::set<std::string> ctest_labels() {
  const testing::Finished finished =
      testing::run_to_end({"ctest", "--test-dir", kBuild.string(), "--print-labels"});
  std::set<std::string> labels;
  bool listing = false;
  for (const std::string& line : lines_of(finished.out)) {
    if (line.find("All Labels:") != std::string::npos) {
      listing = true;
    } else if (listing && !blank(line)) {
      labels.insert(words(line)[0]);
    }
  }
  return labels;
}

// The layers install-deps.sh takes, from its own case.
std::set<std::string> install_layers() {
  static const std::regex kCase(R"(^\s*(run( \| \w+)+)\))");
  for (const std::string& line :
       lines_of(file_text((kSource / "tools/install-deps.sh").string()))) {
    std::smatch match;
    if (!std::regex_search(line, match, kCase)) continue;
    std::set<std::string> layers;
    for (const std::string& word : words(match[1])) {
      if (word != "|") layers.insert(word);
    }
    return layers;
  }
  return {};
}

// make's targets and variables, the tools and the files the build makes, and ctest's labels.
void check_project_command(const Command& command, const Args& w,
                           const std::set<std::string>& labels) {
  const fs::path makefile = kSource / "Makefile";
  const std::string& first = w[0];
  if (first == "make") {
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (w[i].starts_with("-j")) continue;  // make's own; its test is the job count's below
      const std::size_t equals = w[i].find('=');
      if (equals == std::string::npos) {
        EXPECT_TRUE(file_has_line_start(makefile, w[i] + ":"))
            << command.place << ": no make target " << w[i];
        continue;
      }
      const std::string name = w[i].substr(0, equals);
      EXPECT_NE(file_text(makefile.string()).find("$(" + name + ")"), std::string::npos)
          << command.place << ": make takes no " << name;
      if (name == "ARCH") {
        EXPECT_TRUE(fs::exists(kSource / "cmake/toolchains" / (w[i].substr(equals + 1) + ".cmake")))
            << command.place << ": no toolchain for " << w[i];
      }
    }
  } else if ((first.rfind("tools/", 0) == 0 || first.rfind("fuzz/", 0) == 0 ||
              first.rfind("bench/", 0) == 0 || first == ".ci/run") &&
             first.back() != '/') {
    struct stat info {};
    const bool there = ::stat((kSource / first).c_str(), &info) == 0;
    EXPECT_TRUE(there && (info.st_mode & S_IXUSR) != 0)
        << command.place << ": " << first << " is not an executable of the project";
    if (first == "tools/install-deps.sh" && w.size() > 1 && !is_placeholder(w[1])) {
      EXPECT_EQ(install_layers().count(w[1]), 1U) << command.place << ": no layer " << w[1];
    }
  } else if (first.rfind("build/", 0) == 0) {
    EXPECT_TRUE(fs::exists(kBuild / first.substr(6)))
        << command.place << ": the build makes no " << first;
  } else if (first == "ctest") {
    for (std::size_t i = 1; i + 1 < w.size(); ++i) {
      if (w[i] == "-L" && std::all_of(w[i + 1].begin(), w[i + 1].end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
          })) {
        EXPECT_EQ(labels.count(w[i + 1]), 1U)
            << command.place << ": no test is labelled " << w[i + 1];
      }
    }
  }
}

TEST(DocCommands, TargetsToolsFilesAndLabelsAreThere) {
  const std::set<std::string> labels = ctest_labels();
  ASSERT_FALSE(labels.empty()) << "ctest --print-labels gave none";
  for (const Command& command : all_commands().list) {
    const Args w = command_words(command.text);
    if (!w.empty()) check_project_command(command, w, labels);
  }
}

// What make would run (make -n, in a build folder of the test's own) as "tool --parallel N"
// for each cmake --build and ctest; N is empty where --parallel names no number. make takes no
// count from the make or the environment that runs the test.
std::vector<std::string> parallel_counts(const Args& args) {
  const testing::TempDir build;
  Args argv{
      "make", "-C", kSource.string(), "-n", "--no-print-directory", "BUILD=" + build.file("build")};
  argv.insert(argv.end(), args.begin(), args.end());
  const testing::Finished made = testing::run_to_end(argv, {"MAKEFLAGS", "MFLAGS", "JOBS"});
  EXPECT_EQ(made.status, 0) << made.err;
  std::vector<std::string> counts;
  for (const std::string& line : lines_of(made.out)) {
    const Args w = words(line);
    const bool builds = w.size() > 1 && w[0] == "cmake" && w[1] == "--build";
    if (!builds && (w.empty() || w[0] != "ctest")) continue;
    const auto at = std::find(w.begin(), w.end(), "--parallel");
    const bool counted = at != w.end() && at + 1 != w.end() && !(at + 1)->starts_with("--");
    counts.push_back(w[0] + " --parallel " + (counted ? *(at + 1) : ""));
  }
  return counts;
}

// make's -jN, or JOBS=N, is how many jobs every build and test run takes, in the pages'
// commands and in a table of the forms; with neither, ninja chooses and ctest takes a test a
// core, as on a large machine.
TEST(DocCommands, AJobCountGivenToMakeReachesTheBuildAndTheTests) {
  int shown = 0;
  for (const Command& command : all_commands().list) {
    const Args w = command_words(command.text);
    if (w.empty() || w[0] != "make") continue;
    const auto count = std::find_if(w.begin(), w.end(), [](const std::string& word) {
      return word.starts_with("-j") && word.size() > 2;
    });
    if (count == w.end()) continue;
    ++shown;
    const std::vector<std::string> counts = parallel_counts(Args(w.begin() + 1, w.end()));
    EXPECT_FALSE(counts.empty()) << command.place << ": make -n shows no build";
    for (const std::string& seen : counts) {
      EXPECT_TRUE(seen.ends_with(" --parallel " + count->substr(2)))
          << command.place << ": " << seen;
    }
  }
  EXPECT_GT(shown, 0) << "no page shows make with a job count";

  struct Case {
    Args args;
    std::vector<std::string> counts;
  };
  const Case cases[] = {
      {{"JOBS=3", "check"}, {"cmake --parallel 3", "ctest --parallel 3"}},
      {{"-j8", "JOBS=1", "build"}, {"cmake --parallel 1"}},
      {{"build", "check"}, {"cmake --parallel ", "cmake --parallel ", "ctest --parallel $(nproc)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parallel_counts(c.args), c.counts) << joined(c.args);
}

TEST(DocCommands, TheReadmeGivesExactlyTheTwoCommands) {
  const Page readme = pages()[0];
  const std::vector<Block> blocks = code_blocks(readme);
  ASSERT_FALSE(blocks.empty());
  Args shown;
  for (const Command& command : commands(blocks[0])) shown.push_back(joined(words(command.text)));
  EXPECT_EQ(shown, (Args{"make run", "make test"})) << blocks[0].place;
  // CI runs the README's test command.
  EXPECT_NE(file_text((kSource / ".ci/run").string()).find("make test"), std::string::npos);
}

// A settings file shown in a page is one the programs take.
TEST(DocCommands, SettingsFilesShownAreAccepted) {
  int shown = 0;
  for (const Page& page : pages()) {
    for (const Block& block : code_blocks(page)) {
      if (block.lines.empty() || block.lines[0].find("mp701e/settings") == std::string::npos) {
        continue;
      }
      ++shown;
      std::string text;
      for (const std::string& line : block.lines) text += line + "\n";
      const std::string_view args[] = {"--frontend", "window"};
      const auto parsed = parse_options(args, kOnDesktop, [&] {
        return std::optional<SettingsFile>(SettingsFile{block.place.page, text, ""});
      });
      EXPECT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
          << block.place << ": " << std::get<OptionError>(parsed).message;
    }
  }
  EXPECT_GT(shown, 0) << "no settings file shown in the pages";
}

// Options named in the text, `--view whole` or `--movie-scale N`: the name is one of the
// table's and a value written out is one its row reads.
TEST(DocCommands, OptionsNamedInTheTextAreInTheTable) {
  static const std::regex kSpan("`([^`]+)`");
  for (const Page& page : pages()) {
    const std::string text = prose(page);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kSpan);
         it != std::sregex_iterator(); ++it) {
      const Args w = words(std::regex_replace(std::string((*it)[1]), std::regex("\n"), " "));
      if (w.empty() || w[0].rfind("--", 0) != 0) continue;
      const auto at = text.begin() + it->position();
      const Place place{page.name, 1 + static_cast<int>(std::count(text.begin(), at, '\n'))};
      const std::string name = w[0].substr(0, w[0].find('='));
      const OptionRow* row = find_row(option_table(), name);
      if (row == nullptr) {
        ADD_FAILURE() << place << ": no option " << name;
        continue;
      }
      if (w.size() < 2 || is_placeholder(w[1]) || row->value.empty()) continue;
      Given given;
      const Refusal refusal = row->read(given, row->name, w[1]);
      EXPECT_FALSE(refusal.has_value()) << place << ": " << *refusal;
    }
  }
}

// The packages a layer's row names, required and optional, as tools/install-deps.sh has them.
struct Layer {
  std::set<std::string> required;
  std::set<std::string> optional;
};

std::map<std::string, Layer> layers_in_script() {
  const std::string script = file_text((kSource / "tools/install-deps.sh").string());
  const std::size_t from = script.find("\nrun=(");
  const std::size_t to = script.find("\npackages=");
  if (from == std::string::npos || to == std::string::npos) return {};
  // The arrays alone, evaluated by bash as the script does; they touch nothing.
  const std::string arrays = script.substr(from, to - from) +
                             "\nfor name in $(compgen -A arrayvar); do"
                             " eval \"a=(\\\"\\${$name[@]}\\\")\"; echo \"$name ${a[*]}\"; done\n";
  const testing::Finished finished = testing::run_to_end({"bash", "-c", arrays});
  std::map<std::string, Args> arrays_by_name;
  for (const std::string& line : lines_of(finished.out)) {
    const Args w = words(line);
    if (!w.empty()) arrays_by_name[w[0]] = Args(w.begin() + 1, w.end());
  }
  const Args arches = arrays_by_name["foreign_arches"];
  std::map<std::string, Layer> layers;
  for (const std::string& layer : install_layers()) {
    for (const auto& [name, packages] : arrays_by_name) {
      if (name != layer && name.rfind(layer + "_", 0) != 0) continue;
      for (std::string package : packages) {
        const bool optional = package.back() == '?';
        if (optional) package.pop_back();
        for (const std::string& arch : arches) {
          for (const std::string& tail : {"-" + arch, ":" + arch}) {
            if (package.size() > tail.size() &&
                package.compare(package.size() - tail.size(), tail.size(), tail) == 0) {
              package.replace(package.size() - arch.size(), arch.size(), "ARCH");
            }
          }
        }
        (optional ? layers[layer].optional : layers[layer].required).insert(package);
      }
    }
  }
  return layers;
}

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> found;
  std::string cell;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|') {
      found.push_back(cell);
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return found;
}

std::set<std::string> spans(const std::string& cell) {
  static const std::regex kSpan("`([^`]+)`");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kSpan);
       it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1]);
  }
  return found;
}

TEST(DocLayers, TheTableListsWhatEachLayerInstalls) {
  const std::map<std::string, Layer> script = layers_in_script();
  ASSERT_FALSE(script.empty()) << "no layers read from tools/install-deps.sh";
  const std::string page = file_text((kSource / "docs/development.md").string());
  std::map<std::string, Layer> table;
  for (const std::string& line : lines_of(page)) {
    const std::vector<std::string> row = cells(line);
    if (row.size() != 4 || line.find("| Layer |") == 0) continue;
    const std::set<std::string> name = spans(row[0]);
    if (name.size() != 1 || script.count(*name.begin()) == 0) continue;
    table[*name.begin()] = {spans(row[2]), spans(row[3])};
  }
  for (const auto& [layer, packages] : script) {
    ASSERT_EQ(table.count(layer), 1U) << "docs/development.md has no row for layer " << layer;
    EXPECT_EQ(table[layer].required, packages.required) << "layer " << layer << ", required";
    EXPECT_EQ(table[layer].optional, packages.optional) << "layer " << layer << ", optional";
  }
}

}  // namespace
}  // namespace panel

namespace panel {
namespace {

// The Debian packages of the libraries a file names as needed, beside the C library and the
// compilers' runtimes, which every build links (the sanitizers' too).
std::set<std::string> linked_packages(const fs::path& file) {
  static const std::regex kEveryBuild(R"(lib(c|m|gcc_s|asan|ubsan)\.so\..*)");
  std::map<std::string, std::string> found;  // where the loader finds each library
  static const std::regex kFound(R"(^\s*(\S+) => (/\S+))");
  for (const std::string& line : lines_of(testing::run_to_end({"ldd", file.string()}).out)) {
    std::smatch match;
    if (std::regex_search(line, match, kFound)) found[match[1]] = match[2];
  }
  static const std::regex kNeeded(R"(\(NEEDED\).*\[(.*)\])");
  Args ask{"dpkg", "-S"};
  std::vector<std::string> needed;
  for (const std::string& line :
       lines_of(testing::run_to_end({"readelf", "-d", file.string()}).out)) {
    std::smatch match;
    if (!std::regex_search(line, match, kNeeded) || std::regex_match(match[1].str(), kEveryBuild)) {
      continue;
    }
    needed.push_back(match[1]);
    // dpkg knows a file by the path its package put it at, /usr or not.
    const std::string path = found[match[1]];
    ask.push_back(path);
    ask.push_back(path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path);
  }
  std::map<std::string, std::string> owner;  // by the library's name
  static const std::regex kOwner(R"(^([^:]+):[^:]*: .*/([^/]+)$)");
  for (const std::string& line : lines_of(testing::run_to_end(ask).out)) {
    std::smatch match;
    if (std::regex_search(line, match, kOwner)) owner[match[2]] = match[1];
  }
  std::set<std::string> packages;
  for (const std::string& name : needed) {
    EXPECT_EQ(owner.count(name), 1U) << file << " needs " << name << ", of no package";
    if (owner.count(name) != 0) packages.insert(owner[name]);
  }
  return packages;
}

// Package names in backticks, as the page names what a piece brings.
std::set<std::string> named_packages(const std::string& text) {
  static const std::regex kPackage("^[a-z0-9][a-z0-9.+-]+$");
  std::set<std::string> names;
  for (const std::string& span : spans(text)) {
    if (std::regex_match(span, kPackage)) names.insert(span);
  }
  return names;
}

TEST(DocLinks, WhatEachPieceLoadsIsWhatItLinks) {
  const std::string page = file_text((kSource / "docs/install.md").string());
  const std::size_t section = page.find("## What each frontend loads");
  ASSERT_NE(section, std::string::npos);
  const std::string text = page.substr(section, page.find("\n## ", section + 1) - section);
  // The programs, in the paragraph before the modules' list.
  const std::string programs = text.substr(0, text.find("\n- "));
  std::set<std::string> program_links = linked_packages(PANEL480_PATH);
  const std::set<std::string> of_400 = linked_packages(PANEL400_PATH);
  program_links.insert(of_400.begin(), of_400.end());
  EXPECT_EQ(named_packages(programs), program_links) << "the programs' own links";
  // Each module, in its item of the list: what it brings beyond the programs.
  int modules = 0;
  for (const auto& entry : fs::directory_iterator(kBuild / "lib/panel")) {
    if (entry.path().extension() != ".so") continue;
    ++modules;
    const std::string name = "`" + entry.path().filename().string() + "`";
    const std::size_t item = text.find(name);
    ASSERT_NE(item, std::string::npos) << "docs/install.md does not name " << name;
    const std::size_t start = text.rfind("\n- ", item);
    const std::string said = text.substr(start, text.find("\n- ", item) - start);
    std::set<std::string> brings;
    for (const std::string& package : linked_packages(entry.path())) {
      if (program_links.count(package) == 0) brings.insert(package);
    }
    EXPECT_EQ(named_packages(said), brings) << name;
  }
  EXPECT_GT(modules, 0) << "no module in " << kBuild / "lib/panel";
}

}  // namespace
}  // namespace panel
