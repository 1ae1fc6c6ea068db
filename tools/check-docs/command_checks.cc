// The checks of the commands the pages and --help show, and of the options and switches their
// text names.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <regex>
#include <string_view>

#include "apps/launcher/option_table.h"
#include "platform/environment.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tools/check-docs/checks.h"
#include "tools/check-docs/program_commands.h"

namespace panel::check_docs {

namespace fs = std::filesystem;
using testing::file_text;

namespace {

// Every command of every page, and the same by block.
struct AllCommands {
  std::vector<Command> list;
  std::vector<std::vector<Command>> by_block;
};

// Parses every code block of every page once. A block without commands still adds an empty group
// to by_block, and list gets the same commands in page and line order. Checks that judge a command
// alone use list; check_headless_runs needs the groups.
AllCommands all_commands(const Project& project) {
  AllCommands all;
  for (const Page& page : project.pages) {
    for (const Block& block : code_blocks(page)) {
      all.by_block.push_back(commands(block));
      for (const Command& command : all.by_block.back()) all.list.push_back(command);
    }
  }
  return all;
}

// An opening bracket anywhere in the text marks a synopsis. The shell comment is already cut off
// by commands(), so a bracket there does not count.
bool is_synopsis(const Command& command) {
  return command.text.find('[') != std::string::npos;
}

// Runs nothing: the arguments go through the launcher's own parse(). A complete command must
// parse, unless its comment documents status 2, when it must be refused. A synopsis is first
// expanded by synopsis_runs, and each argument list that yields must parse.
void check_options(const Command& command, const ProgramCommand& program, Findings& findings) {
  if (!is_synopsis(command)) {
    const auto parsed = parse(program.args);
    const bool refused = std::holds_alternative<OptionError>(parsed);
    if (documented_status(command.comment) == 2) {
      // The words after "status 2: " are the refusal's.
      const std::string said = command.comment.substr(command.comment.find("status 2") + 8);
      // With the comment "status 2: no such key", said is ": no such key" and why is "no such
      // key". Without the colon why stays empty, and as find("") matches at 0, any refusal then
      // satisfies the check.
      const std::string why = said.rfind(": ", 0) == 0 ? said.substr(2) : "";
      // refused has to be tested first, because std::get<OptionError> throws when parsed holds
      // launch options instead.
      if (!refused || std::get<OptionError>(parsed).message.find(why) == std::string::npos) {
        findings.fault() << command.place << ": '" << command.text << "' is shown refused: " << why;
      }
    } else if (refused) {
      findings.fault() << command.place << ": '" << command.text
                       << "': " << std::get<OptionError>(parsed).message;
    }
    return;
  }
  // The variant holds either a text, reported here as the fault, or the argument lists to try.
  const auto runs = synopsis_runs(joined(program.args));
  if (const auto* why = std::get_if<std::string>(&runs)) {
    findings.fault() << command.place << ": " << *why;
    return;
  }
  for (const Args& args : std::get<std::vector<Args>>(runs)) {
    const auto parsed = parse(args);
    if (const auto* refusal = std::get_if<OptionError>(&parsed)) {
      findings.fault() << command.place << ": " << program.program << " " << joined(args) << ": "
                       << refusal->message;
    }
  }
}

// compare() clips at the end of bytes, so content shorter than magic is unequal, not an error. An
// empty magic matches anything.
bool starts_with(const std::string& bytes, std::string_view magic) {
  return bytes.compare(0, magic.size(), magic) == 0;
}

// What each output of a finished run must hold.
void check_outputs(const Place& place, const fs::path& folder, const LaunchOptions& options,
                   const std::string& out, Findings& findings) {
  const Outputs& outputs = options.run.outputs;
  struct Expected {
    const std::optional<std::string>* path;
    std::string_view magic;  // the first bytes of its format; empty: any, but not none
  };
  // Has to be a named local that outlives the loop, since the table below keeps a pointer to it.
  const std::optional<std::string> recording = options.run.recording.path;
  const Expected expected[] = {
      {&outputs.dump_memory, ""}, {&outputs.screenshot, "\x89PNG"}, {&outputs.movie, "GIF89a"},
      {&outputs.describe, "{"},   {&outputs.events, "{"},           {&recording, ""},
  };
  for (const Expected& e : expected) {
    if (!e.path->has_value()) continue;
    // A path of "-" stands for standard output, so the child's captured output is judged in place
    // of a file. Other paths are taken relative to the folder of the block.
    const std::string bytes = **e.path == "-" ? out : file_text((folder / **e.path).string());
    // Tested before the magic, because an entry with an empty magic would accept empty content.
    if (bytes.empty()) {
      findings.fault() << place << ": " << **e.path << " not written";
    } else if (!starts_with(bytes, e.magic)) {
      findings.fault() << place << ": " << **e.path << " is not as named";
    }
  }
}

// A whole word of a file, as a make target or a name in a script.
bool file_has_line_start(const fs::path& file, const std::string& start) {
  for (const std::string& line : lines_of(file_text(file.string()))) {
    // A plain prefix match at the first column. The caller appends the colon, so that asking for
    // "test:" does not match a line starting "test-all:".
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

// make's targets and variables, the tools and the files the build makes, and ctest's labels.
void check_project_command(const Project& project, const Command& command, const Args& w,
                           const std::set<std::string>& labels, Findings& findings) {
  const fs::path makefile = project.source / "Makefile";
  // w must not be empty; check_project_commands skips commands without words before it calls this.
  const std::string& first = w[0];
  if (first == "make") {
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (w[i].starts_with("-j")) continue;  // make's own; job-counts holds it
      // A word without '=' is looked up as a target, a word with one as a variable. "ARCH=arm"
      // gives the name "ARCH" and, further down, the file cmake/toolchains/arm.cmake.
      const std::size_t equals = w[i].find('=');
      if (equals == std::string::npos) {
        if (!file_has_line_start(makefile, w[i] + ":")) {
          findings.fault() << command.place << ": no make target " << w[i];
        }
        continue;
      }
      const std::string name = w[i].substr(0, equals);
      // A variable counts as known when the Makefile expands it somewhere as $(NAME); an
      // assignment alone is not enough.
      if (file_text(makefile.string()).find("$(" + name + ")") == std::string::npos) {
        findings.fault() << command.place << ": make takes no " << name;
      }
      if (name == "ARCH" &&
          !fs::exists(project.source / "cmake/toolchains" / (w[i].substr(equals + 1) + ".cmake"))) {
        findings.fault() << command.place << ": no toolchain for " << w[i];
      }
    }
  } else if ((first.rfind("tools/", 0) == 0 || first.rfind("fuzz/", 0) == 0 ||
              first.rfind("bench/", 0) == 0 || first == ".ci/run") &&
             first.back() != '/') {
    // stat follows symbolic links, so the owner's execute bit is that of the link's target. A name
    // ending in '/' does not get here, as a folder is not something to run.
    struct stat info {};
    const bool there = ::stat((project.source / first).c_str(), &info) == 0;
    if (!there || (info.st_mode & S_IXUSR) == 0) {
      findings.fault() << command.place << ": " << first << " is not an executable of the project";
    }
    // A placeholder in the layer's position is a synopsis and names no layer to look up.
    if (first == "tools/install-deps.sh" && w.size() > 1 && !is_placeholder(w[1]) &&
        install_layers(project.source).count(w[1]) == 0) {
      findings.fault() << command.place << ": no layer " << w[1];
    }
  } else if (first.rfind("build/", 0) == 0) {
    // The six characters "build/" are replaced by the build folder in use, so build/bin/x is
    // looked for as bin/x under project.build, wherever --build points.
    if (!fs::exists(project.build / first.substr(6))) {
      findings.fault() << command.place << ": the build makes no " << first;
    }
  } else if (first == "ctest") {
    for (std::size_t i = 1; i + 1 < w.size(); ++i) {
      // ctest takes a regular expression after -L. Only a word of letters, digits and dashes is
      // compared with the labels; a pattern such as 'a|b' is passed over.
      if (w[i] == "-L" && std::all_of(w[i + 1].begin(), w[i + 1].end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
          })) {
        if (labels.count(w[i + 1]) == 0) {
          findings.fault() << command.place << ": no test is labelled " << w[i + 1];
        }
      }
    }
  }
}

// What make would run for args (make -n, into a build folder of its own), a line for each
// cmake --build and ctest: the tool and the count its --parallel names, "" where it names none.
// The count of the make or the environment that runs the check is not passed on.
std::vector<std::string> parallel_counts(const Project& project, const Args& args,
                                         Findings& findings) {
  const testing::TempDir build;
  Args argv{"make",
            "-C",
            project.source.string(),
            "-n",
            "--no-print-directory",
            "BUILD=" + build.file("build")};
  argv.insert(argv.end(), args.begin(), args.end());
  const testing::Finished made = testing::run_to_end(argv, {"MAKEFLAGS", "MFLAGS", "JOBS"});
  // A failure is recorded but does not end the function: whatever make printed before it is still
  // read.
  if (made.status != 0) findings.fault() << "make -n " << joined(args) << " failed: " << made.err;
  std::vector<std::string> counts;
  for (const std::string& line : lines_of(made.out)) {
    const Args w = words(line);
    const bool builds = w.size() > 1 && w[0] == "cmake" && w[1] == "--build";
    if (!builds && (w.empty() || w[0] != "ctest")) continue;
    const auto at = std::find(w.begin(), w.end(), "--parallel");
    // "cmake --build out --parallel 8" gives "cmake 8". When --parallel is the last word, or
    // another "--" option follows it, the count is empty and the entry is "cmake " with its
    // trailing blank, which check_job_counts compares literally.
    const bool counted = at != w.end() && at + 1 != w.end() && !(at + 1)->starts_with("--");
    counts.push_back(w[0] + " " + (counted ? *(at + 1) : ""));
  }
  return counts;
}

}  // namespace

// Puts each make command that shows a job count through make -n twice: as shown, where every build
// and test must carry that count, and with the count taken out, where the defaults must appear.
// Make commands without a count are not counted as looked at.
void check_job_counts(const Project& project, Findings& findings) {
  for (const Command& command : all_commands(project).list) {
    const Args w = command_words(command.text);
    if (w.empty() || w[0] != "make") continue;
    std::string count;
    Args uncounted;
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (w[i].starts_with("JOBS=")) {
        count = w[i].substr(5);
      } else if (w[i].starts_with("-j") && w[i].size() > 2) {
        // JOBS= wins over -jN in either order: it overwrites count, while -jN only fills an empty
        // one. A bare -j has no number and stays among the other arguments.
        if (count.empty()) count = w[i].substr(2);
      } else {
        uncounted.push_back(w[i]);
      }
    }
    if (count.empty()) continue;
    ++findings.looked_at;
    const std::vector<std::string> counted =
        parallel_counts(project, {w.begin() + 1, w.end()}, findings);
    // Without this, a dry run that shows no tool would pass, as the loop below would have nothing
    // to compare.
    if (counted.empty()) findings.fault() << command.place << ": make -n shows no build or test";
    for (const std::string& seen : counted) {
      // The blank belongs to the comparison: for a count of 8, "ctest 18" ends in "8" but not in "
      // 8".
      if (!seen.ends_with(" " + count)) {
        findings.fault() << command.place << ": '" << command.text << "' runs " << seen;
      }
    }
    // Without the count, as on a large machine: ninja's choice and a test a core.
    for (const std::string& seen : parallel_counts(project, uncounted, findings)) {
      // make -n prints the recipe without running it in a shell, so $(nproc) arrives as text and
      // not as a number.
      if (seen != "cmake " && seen != "ctest $(nproc)") {
        findings.fault() << command.place << ": make " << joined(uncounted) << " runs " << seen;
      }
    }
  }
  // Finding nothing is itself a fault; otherwise a change in how pages are written or parsed could
  // leave the check passing on no input.
  if (findings.looked_at == 0) findings.fault() << "no page shows make with a job count";
}

void check_program_options(const Project& project, Findings& findings) {
  for (const Command& command : all_commands(project).list) {
    // Commands that program_command does not recognise are left out here without a fault.
    const auto program = program_command(command_words(command.text));
    if (!program) continue;
    ++findings.looked_at;
    check_options(command, *program, findings);
  }
  if (findings.looked_at == 0) findings.fault() << "no command of the programs found in the pages";
}

// Starts the built programs for real, but only complete commands that parse to a headless run. The
// exit status must be the documented one, and for status 0 the named outputs and any printed text
// shown are compared too.
void check_headless_runs(const Project& project, Findings& findings) {
  for (const std::vector<Command>& block : all_commands(project).by_block) {
    // The commands of one block share a folder, so that a recording made is replayed.
    const testing::TempDir folder;
    for (const Command& command : block) {
      const auto program = program_command(command_words(command.text));
      if (!program || is_synopsis(command)) continue;
      const auto parsed = parse(program->args);
      if (!std::holds_alternative<LaunchOptions>(parsed)) continue;  // program-options says why
      const LaunchOptions& options = std::get<LaunchOptions>(parsed);
      if (options.request != Request::Run || options.run.frontend != Frontend::Headless) continue;
      // Made absolute because project.build may be relative, as the default "build" is, and would
      // not resolve from another working folder.
      Args argv{fs::absolute(project.build / "bin" / program->program).string()};
      argv.insert(argv.end(), program->args.begin(), program->args.end());
      // XDG_CONFIG_HOME points into the block's temporary folder, which keeps the user's own
      // configuration out of the result.
      testing::ChildProcess child(argv, {"XDG_CONFIG_HOME=" + folder.file("no-settings")},
                                  folder.file(""));
      const std::optional<int> ended = child.wait_exit(std::chrono::seconds(120));
      ++findings.looked_at;
      const int status = documented_status(command.comment).value_or(0);
      // An empty optional is unequal to every int, so a child that gave no exit status within the
      // wait is reported here as well. A comment that documents no status means 0 is expected.
      if (ended != status) {
        findings.fault() << command.place << ": '" << command.text
                         << "' ended otherwise: " << child.account();
      } else if (status == 0) {
        check_outputs(command.place, folder.file(""), options, child.output(), findings);
        // prints is set only for commands of a session block, and the comparison is exact,
        // newlines included. A session that shows nothing under a command therefore requires it to
        // print nothing.
        if (command.prints && child.output() != *command.prints) {
          findings.fault() << command.place << ": '" << command.text
                           << "' prints otherwise than shown:\n"
                           << child.output();
        }
      }
    }
  }
  if (findings.looked_at == 0) findings.fault() << "no headless command found in the pages";
}

// Takes the first word of each line after the heading, which drops the indentation. The exit
// status is not looked at; a failed ctest shows up as an empty set, which check_project_commands
// reports.
std::set<std::string> ctest_labels(const fs::path& build) {
  const testing::Finished finished =
      testing::run_to_end({"ctest", "--test-dir", build.string(), "--print-labels"});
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

void check_project_commands(const Project& project, Findings& findings) {
  const std::set<std::string> labels = ctest_labels(project.build);
  // Stops here because with no labels each ctest -L in the pages would be reported as a fault of
  // its own.
  if (labels.empty()) {
    findings.fault() << "ctest --print-labels gave none in " << project.build;
    return;
  }
  for (const Command& command : all_commands(project).list) {
    const Args w = command_words(command.text);
    if (w.empty()) continue;
    ++findings.looked_at;
    check_project_command(project, command, w, labels, findings);
  }
}

void check_readme_commands(const Project& project, Findings& findings) {
  // read_pages puts README.md first, so page 0 is the README.
  const std::vector<Block> blocks = code_blocks(project.pages.at(0));
  if (blocks.empty()) {
    findings.fault() << project.pages[0].name << " shows no command";
    return;
  }
  Args shown;
  // Splitting and rejoining evens out the blanks, so "make   run" compares equal to "make run".
  for (const Command& command : commands(blocks[0])) shown.push_back(joined(words(command.text)));
  findings.looked_at = static_cast<int>(shown.size());
  // The whole list is compared: the order matters, and a third command in the block is a fault
  // too.
  if (shown != Args{"make run", "make test"}) {
    findings.fault() << blocks[0].place << ": the first block shows '" << joined(shown)
                     << "', not make run and make test";
  }
  // CI runs the README's test command.
  if (file_text((project.source / ".ci/run").string()).find("make test") == std::string::npos) {
    findings.fault() << ".ci/run does not run make test";
  }
}

void check_settings_files(const Project& project, Findings& findings) {
  for (const Page& page : project.pages) {
    for (const Block& block : code_blocks(page)) {
      // A settings file is recognised by its path in the block's first line. That line is passed
      // to the parser with the rest, so it must itself be valid there.
      if (block.lines.empty() || block.lines[0].find("mp701e/settings") == std::string::npos) {
        continue;
      }
      ++findings.looked_at;
      std::string text;
      for (const std::string& line : block.lines) text += line + "\n";
      const auto parsed = parse({"--frontend", "window"}, SettingsFile{block.place.page, text, ""});
      if (const auto* refusal = std::get_if<OptionError>(&parsed)) {
        findings.fault() << block.place << ": " << refusal->message;
      }
    }
  }
  if (findings.looked_at == 0) findings.fault() << "no settings file shown in the pages";
}

// Looks at backtick spans outside code blocks whose first word starts with "--". The option must
// be in the option table, and a concrete value written after it must be accepted by that option's
// own reader.
void check_options_in_text(const Project& project, Findings& findings) {
  static const std::regex kSpan("`([^`]+)`");
  for (const Page& page : project.pages) {
    const std::string text = prose(page);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kSpan);
         it != std::sregex_iterator(); ++it) {
      // A span may wrap over a line end, since [^`] matches newlines, while words() splits only at
      // blanks and tabs.
      const Args w = words(std::regex_replace(std::string((*it)[1]), std::regex("\n"), " "));
      if (w.empty() || w[0].rfind("--", 0) != 0) continue;
      ++findings.looked_at;
      const auto at = text.begin() + it->position();
      const Place place{page.name, 1 + static_cast<int>(std::count(text.begin(), at, '\n'))};
      const std::string name = w[0].substr(0, w[0].find('='));
      const OptionRow* row = find_row(option_table(), name);
      if (row == nullptr) {
        findings.fault() << place << ": no option " << name;
        continue;
      }
      if (w.size() < 2 || is_placeholder(w[1]) || row->value.empty()) continue;
      // Fresh for each span, so a value read for one cannot affect the next.
      Given given;
      if (const Refusal refusal = row->read(given, row->name, w[1])) {
        findings.fault() << place << ": " << *refusal;
      }
    }
  }
  if (findings.looked_at == 0) findings.fault() << "no option named in the pages' text";
}

void check_help_examples(const Project& project, Findings& findings) {
  const std::string page = "docs/help.txt";
  const std::vector<std::string> lines = lines_of(file_text((project.source / page).string()));
  bool examples = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Never reset, so everything after this heading to the end of the file is taken as examples.
    if (lines[i] == "Examples:") examples = true;
    // A command stands two blanks in, what it does under it further in.
    if (!examples || !lines[i].starts_with("  ") || lines[i].starts_with("   ")) continue;
    // Built by hand, not through commands(). The comment is empty, so an example has no way to
    // document a refusal.
    const Command command{{page, static_cast<int>(i + 1)}, lines[i].substr(2), "", std::nullopt};
    const auto program = program_command(command_words(command.text));
    // Stricter than check_program_options, which skips such a command: each example must start one
    // of the programs.
    if (!program) {
      findings.fault() << command.place << ": '" << command.text << "' starts no program";
      continue;
    }
    ++findings.looked_at;
    check_options(command, *program, findings);
  }
  if (findings.looked_at == 0) findings.fault() << "no example in " << page;
}

void check_environment_switches(const Project& project, Findings& findings) {
  for (const EnvironmentVariable& variable : kEnvironment) {
    const std::string name = variable.name;
    if (!name.starts_with("PANEL_")) continue;
    ++findings.looked_at;
    const bool named = std::any_of(project.pages.begin(), project.pages.end(), [&](const Page& p) {
      // The closing backtick is left out of the search so that a span such as `NAME=1` counts as
      // naming the variable. The whole page text is searched, code blocks included.
      return p.text.find("`" + name) != std::string::npos;
    });
    if (!named) findings.fault() << name << " is named in no page";
  }
}

}  // namespace panel::check_docs
