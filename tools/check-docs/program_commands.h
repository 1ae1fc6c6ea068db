// The pages' commands of the programs themselves: which command is one, its arguments, the
// runs a synopsis stands for, and what the programs' own option table makes of them.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "apps/launcher/options.h"

namespace panel::check_docs {

using Args = std::vector<std::string>;

// A command of the project's own: the program and its arguments, with make's ARGS passed to
// the program make run starts.
struct ProgramCommand {
  std::string program;  // panel400 or panel480
  Args args;
};

// The words of a command without sudo and NAME=value in front.
Args command_words(const std::string& text);

// The program a command starts, or nothing for another tool.
std::optional<ProgramCommand> program_command(const Args& words_of);

// What a synopsis's value names stand for when its options are read.
std::optional<std::string> sample(const std::string& placeholder);

// A synopsis's optional parts, each "[--a X|Y]" or "[--a X | --b Y]", as the argument lists
// that try every option and every value it names, beside the words outside brackets; or why
// it cannot be read.
std::variant<std::vector<Args>, std::string> synopsis_runs(const std::string& text);

// The arguments as the programs read them, typed on a desktop, with this settings file or none.
std::variant<LaunchOptions, OptionError> parse(const Args& args,
                                               std::optional<SettingsFile> settings = {});

std::string joined(const Args& args);

// The exit status a command's comment promises ("# status 2: ..."), if any.
std::optional<int> documented_status(const std::string& comment);

}  // namespace panel::check_docs
