// The checks of what the README and docs/ show against the project as it is: each reads the
// pages of one source tree beside one build and says what it found wrong, where.
#pragma once

#include <filesystem>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/check-docs/doc_pages.h"

namespace panel::check_docs {

struct Project {
  std::filesystem::path source;  // README.md, docs/, the Makefile, tools/, .ci/
  std::filesystem::path build;   // bin/panel400, bin/panel480, lib/panel/, its ctest tests
  std::vector<Page> pages;       // as read_pages reads them from source
};

// What one check found wrong, and how much it looked at.
struct Findings {
  std::vector<std::string> faults;
  int looked_at = 0;  // commands, blocks, rows or files, as the check counts them

  // Streams one fault: findings.fault() << place << ": no make target " << name;
  class Fault {
   public:
    explicit Fault(std::vector<std::string>& to) : to_(to) {}
    ~Fault() { to_.push_back(text_.str()); }
    Fault(const Fault&) = delete;
    Fault& operator=(const Fault&) = delete;
    template <typename T>
    Fault& operator<<(const T& part) {
      text_ << part;
      return *this;
    }

   private:
    std::vector<std::string>& to_;
    std::ostringstream text_;
  };
  Fault fault() { return Fault(faults); }
};

// Every command of the programs a page shows is read by their option table: a synopsis with
// every option and value it names, a command shown refused ("# status 2: why") refused so.
void check_program_options(const Project& project, Findings& findings);
// Every headless run a page shows ends with the status it says and writes the outputs it
// names, each in its format, and a session ("$ " before the command) shows what it prints,
// exactly; the commands of one block share a folder.
void check_headless_runs(const Project& project, Findings& findings);
// make's targets and variables, the project's tools, the build's files and ctest's labels that
// the commands name are there.
void check_project_commands(const Project& project, Findings& findings);
// make's -jN or JOBS=N in a page's command is the count of every build and test it runs (by
// make -n), and the same command without it leaves the count to ninja and ctest to the cores.
void check_job_counts(const Project& project, Findings& findings);
// The README's first block is make run and make test, and CI runs make test.
void check_readme_commands(const Project& project, Findings& findings);
// A settings file a page shows is one the programs take.
void check_settings_files(const Project& project, Findings& findings);
// An option named in the text, `--view whole`, is in the table, with a value its row reads.
void check_options_in_text(const Project& project, Findings& findings);
// Every example --help shows (docs/help.txt) is read by the option table.
void check_help_examples(const Project& project, Findings& findings);
// Every switch of the programs' own in the table of the environment (PANEL_...), which --help
// lists, is named in a page, in backticks.
void check_environment_switches(const Project& project, Findings& findings);
// docs/settings.md's "The file keeps …" names every option the settings file keeps, and
// those alone.
void check_settings_list(const Project& project, Findings& findings);
// docs/outputs.md's table of exit statuses has every status the programs end with, and those
// alone.
void check_exit_statuses(const Project& project, Findings& findings);
// The man pages the build made start their DESCRIPTION with the description of --help, give
// RUN's grammar in the SYNOPSIS, and send the reader to the docs' pages where they are
// installed; nothing when the build left them out for want of help2man.
void check_man_pages(const Project& project, Findings& findings);
// docs/development.md's table of layers lists the packages tools/install-deps.sh installs.
void check_layer_table(const Project& project, Findings& findings);
// docs/install.md names the packages the programs and each module link, and those alone.
void check_links(const Project& project, Findings& findings);

// The layers tools/install-deps.sh takes, from its own case.
std::set<std::string> install_layers(const std::filesystem::path& source);

// ctest's labels in a build, as ctest --print-labels lists them.
std::set<std::string> ctest_labels(const std::filesystem::path& build);

struct Check {
  std::string_view name;
  void (*run)(const Project& project, Findings& findings);
};

// The checks in the order they run when none is named.
std::span<const Check> all_checks();

}  // namespace panel::check_docs
