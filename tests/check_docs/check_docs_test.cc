// The docs' checker on pages of its own: how it reads blocks, commands and synopses, and each
// check on a small project that holds one thing right and one fault of each kind it finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/launcher/option_table.h"
#include "platform/environment.h"
#include "platform/exit_status.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tools/check-docs/checks.h"
#include "tools/check-docs/doc_pages.h"
#include "tools/check-docs/program_commands.h"

namespace panel {
namespace {

namespace fs = std::filesystem;
using check_docs::Args;
using check_docs::Findings;
using check_docs::Project;

// A source tree and a build beside it, in a folder of the test's own.
class SmallProject {
 public:
  fs::path source() const { return dir_.file("source"); }
  fs::path build() const { return dir_.file("build"); }

  void write(const fs::path& path, const std::string& text, bool executable = false) const {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable) fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
  }
  void page(const std::string& name, const std::string& text) const {
    write(source() / name, text);
  }

  // What the check finds in the project as written.
  std::vector<std::string> faults(void (*check)(const Project&, Findings&)) const {
    const Project project{source(), build(), check_docs::read_pages(source())};
    Findings findings;
    check(project, findings);
    return findings.faults;
  }

 private:
  testing::TempDir dir_;
};

// A fault as expected: its start (the place, mostly) and words it holds.
struct Expected {
  std::string starts;
  std::string holds;
};

// The faults found are those expected, in order, and no more.
void expect_faults(const std::vector<std::string>& found, const std::vector<Expected>& expected) {
  ASSERT_EQ(found.size(), expected.size()) << ::testing::PrintToString(found);
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_TRUE(found[i].starts_with(expected[i].starts) &&
                found[i].find(expected[i].holds) != std::string::npos)
        << "fault " << i << ": " << found[i] << "\nexpected: " << expected[i].starts << " … "
        << expected[i].holds;
  }
}

TEST(DocPages, BlocksAreFencedOrIndentedAfterABlankAndTheProseIsTheRest) {
  const check_docs::Page page{"docs/a.md",
                              "# A\n"
                              "Try `--view whole`.\n"
                              "\n"
                              "    make run   # starts it\n"
                              "\n"
                              "    make test\n"
                              "still prose, not indented\n"
                              "```\n"
                              "panel480 --frontend headless \\\n"
                              "  --keys 'a # b'\n"
                              "panel400 --help\n"
                              "    [--color white|amber]\n"
                              "```\n"};
  const std::vector<check_docs::Block> blocks = check_docs::code_blocks(page);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].place.line, 4);
  EXPECT_EQ(blocks[0].lines, (Args{"make run   # starts it", "make test"}));
  EXPECT_EQ(blocks[1].place.line, 9);
  EXPECT_EQ(blocks[1].lines.size(), 4u);

  const std::vector<check_docs::Command> first = check_docs::commands(blocks[0]);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(check_docs::words(first[0].text), (Args{"make", "run"}));
  EXPECT_EQ(first[0].comment, " starts it");
  EXPECT_EQ(first[1].place.line, 5);  // the blank line between is not a line of the block

  const std::vector<check_docs::Command> second = check_docs::commands(blocks[1]);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(check_docs::words(second[0].text),
            (Args{"panel480", "--frontend", "headless", "--keys", "a # b"}));
  EXPECT_EQ(second[1].place.line, 11);
  EXPECT_EQ(check_docs::words(second[1].text),
            (Args{"panel400", "--help", "[--color", "white|amber]"}));

  const std::string prose = check_docs::prose(page);
  EXPECT_EQ(check_docs::lines_of(prose).size(), check_docs::lines_of(page.text).size());
  EXPECT_NE(prose.find("`--view whole`"), std::string::npos);
  EXPECT_NE(prose.find("still prose"), std::string::npos);
  EXPECT_EQ(prose.find("make"), std::string::npos);
  EXPECT_EQ(prose.find("panel480"), std::string::npos);
}

// In a session, "$ " before each command, the other lines are what the command before prints.
TEST(DocPages, ASessionsLinesAfterACommandAreWhatItPrints) {
  const check_docs::Block block{
      {"docs/a.md", 3},
      {"$ panel480 --keys a \\", "  --describe -", "{\"a\": 1}", "  indented, printed too",
       "$ panel480 --help   # the options", "$ make"}};
  const std::vector<check_docs::Command> found = check_docs::commands(block);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(check_docs::words(found[0].text), (Args{"panel480", "--keys", "a", "--describe", "-"}));
  EXPECT_EQ(found[0].prints, "{\"a\": 1}\n  indented, printed too\n");
  EXPECT_EQ(found[1].place.line, 7);
  EXPECT_EQ(found[1].comment, " the options");
  EXPECT_EQ(found[1].prints, "");
  EXPECT_EQ(check_docs::words(found[2].text), (Args{"make"}));
  // Elsewhere nothing is a command's print.
  EXPECT_FALSE(check_docs::commands({{"docs/a.md", 1}, {"make run"}})[0].prints.has_value());
}

TEST(DocPages, WordsAndCommentsAreAsTheShellSplitsThem) {
  struct Case {
    std::string line;
    Args words;  // of the part before the comment
    std::string comment;
  };
  // clang-format off
  const Case cases[] = {
    {"a b  c",                       {"a", "b", "c"},              ""},
    {"--keys \"a ENTER*16\" 'x y'",  {"--keys", "a ENTER*16", "x y"}, ""},
    {"run # status 2: why",          {"run"},                      " status 2: why"},
    {"a '#' \"b # c\" #d",           {"a", "#", "b # c"},          "d"},
    {"a#b c",                        {"a#b", "c"},                 ""},  // no comment in a word
    {"x ''",                         {"x", ""},                    ""},  // an empty word is one
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::size_t hash = check_docs::comment_start(c.line);
    EXPECT_EQ(check_docs::words(c.line.substr(0, hash)), c.words) << c.line;
    EXPECT_EQ(hash == std::string::npos ? "" : c.line.substr(hash + 1), c.comment) << c.line;
  }
  EXPECT_EQ(check_docs::command_words("sudo PORT=9 make serve"), (Args{"make", "serve"}));
}

TEST(ProgramCommands, ASynopsisTriesEveryOptionAndValueItNames) {
  const auto runs =
      check_docs::synopsis_runs("FILE [--color white|amber] [--keys SCRIPT | --demo]");
  ASSERT_TRUE(std::holds_alternative<std::vector<Args>>(runs)) << std::get<std::string>(runs);
  const std::vector<Args> expected{{"x.keys"},
                                   {"x.keys", "--color", "white"},
                                   {"x.keys", "--color", "amber"},
                                   {"x.keys", "--keys", "a"},
                                   {"x.keys", "--demo"}};
  EXPECT_EQ(std::get<std::vector<Args>>(runs), expected);

  const auto unknown = check_docs::synopsis_runs("[--scale WIDTH]");
  ASSERT_TRUE(std::holds_alternative<std::string>(unknown));
  EXPECT_EQ(std::get<std::string>(unknown), "no sample value for WIDTH");

  const auto make_run =
      check_docs::program_command(check_docs::command_words("make run ARGS='--demo --scale 2'"));
  ASSERT_TRUE(make_run.has_value());
  EXPECT_EQ(make_run->program, "panel480");
  EXPECT_EQ(make_run->args, (Args{"--demo", "--scale", "2"}));
  EXPECT_FALSE(check_docs::program_command({"make", "test"}).has_value());
  EXPECT_EQ(check_docs::program_command({"build/bin/panel400"})->program, "panel400");
}

TEST(DocChecks, ProgramOptionsAreThoseTheOptionTableReads) {
  const SmallProject p;
  p.page("README.md", "");
  p.page("docs/a.md",
         "    panel480 --frontend headless --keys a\n"
         "    panel480 --no-such-thing\n"
         "    panel480 --scale 99    # status 2: is not a whole number from 1 to 16\n"
         "    panel480 --scale 99    # status 2: is too large\n"
         "    panel400 --frontend headless --keys a    # status 2\n"
         "    make run ARGS='--color pink'\n"
         "    panel480 [--color white|pink] [--scale N]\n"
         "    make test\n");
  expect_faults(p.faults(check_docs::check_program_options),
                {{"docs/a.md:2: 'panel480 --no-such-thing': ", "--no-such-thing"},
                 {"docs/a.md:4: 'panel480 --scale 99    ' is shown refused: ", "is too large"},
                 {"docs/a.md:5: 'panel400 --frontend headless --keys a    ' is shown refused", ""},
                 {"docs/a.md:6: 'make run ARGS='--color pink'': ", "'pink' is not one of"},
                 {"docs/a.md:7: panel480 --color pink: ", "'pink' is not one of"}});

  p.page("docs/a.md", "    make test\n");
  expect_faults(p.faults(check_docs::check_program_options),
                {{"no command of the programs found", ""}});
}

// A program that writes what each run asks for, rightly or not, by its keys.
constexpr const char* kFakeProgram = R"(#!/bin/sh
case "$4" in
  r) printf '\211PNG' >"$6" ;;  # right
  w) echo text >"$6" ;;           # wrong
  f) exit 3 ;;                    # fails
  m) printf 'GIF89a' >"$6"; printf '{}' ;;
  p) echo '{"a": 1}'; echo '  two' ;;
esac
)";

TEST(DocChecks, HeadlessRunsEndAsShownAndWriteWhatTheyName) {
  const SmallProject p;
  p.write(p.build() / "bin/panel480", kFakeProgram, true);
  p.page("README.md",
         "    panel480 --frontend headless --keys r --screenshot a.png\n"
         "    panel480 --frontend headless --keys w --screenshot b.png\n"
         "    panel480 --frontend headless --keys n --screenshot c.png\n"
         "    panel480 --frontend headless --keys f    # status 3\n"
         "    panel480 --frontend headless --keys f\n"
         "    panel480 --frontend headless --keys m --movie m.gif --describe -\n"
         "    panel480 --frontend window --keys w --screenshot d.png\n"
         "    panel480 --frontend headless [--keys SCRIPT]\n"
         "\n"
         "A session:\n"
         "\n"
         "    $ panel480 --frontend headless --keys p\n"
         "    {\"a\": 1}\n"
         "      two\n"
         "    $ panel480 --frontend headless --keys p\n"
         "    {\"a\": 2}\n"
         "      two\n"
         "    $ panel480 --frontend headless --keys p\n"
         "    {\"a\": 1}\n");
  expect_faults(p.faults(check_docs::check_headless_runs),
                {{"README.md:2: ", "b.png is not as named"},
                 {"README.md:3: ", "c.png not written"},
                 {"README.md:5: '", "ended otherwise"},
                 {"README.md:15: '", "prints otherwise than shown"},
                 {"README.md:18: '", "prints otherwise than shown"}});

  p.page("README.md", "    panel480 --frontend window\n");
  expect_faults(p.faults(check_docs::check_headless_runs), {{"no headless command found", ""}});
}

// tools/install-deps.sh as the checks read it: its layers' case and their arrays.
constexpr const char* kInstallDeps = R"(#!/usr/bin/env bash
case "${1:-run}" in
  run | test) ;;
esac
run=(make 'ninja-build?')
test=(libgtest-dev)
test_page=(xvfb)
packages=("${run[@]}")
)";

TEST(DocChecks, TargetsToolsFilesAndLabelsNamedAreThere) {
  const SmallProject p;
  p.write(p.source() / "Makefile", "ARGS ?=\nrun:\n\techo $(ARGS)\ncheck:\n");
  p.write(p.source() / "tools/install-deps.sh", kInstallDeps, true);
  p.write(p.source() / "tools/plain.sh", "");
  p.write(p.build() / "bin/there", "");
  p.write(p.build() / "CTestTestfile.cmake",
          "add_test(t \"true\")\nset_tests_properties(t PROPERTIES LABELS \"core\")\n");
  p.page("README.md",
         "    make run ARGS=x\n"
         "    make check\n"
         "    make nowhere\n"
         "    make FOO=1\n"
         "    tools/install-deps.sh test\n"
         "    tools/install-deps.sh nolayer\n"
         "    tools/plain.sh\n"
         "    tools/missing.sh\n"
         "    build/bin/there\n"
         "    build/bin/absent\n"
         "    ctest --test-dir build -L core\n"
         "    ctest --test-dir build -L nolabel\n");
  expect_faults(p.faults(check_docs::check_project_commands),
                {{"README.md:3: no make target nowhere", ""},
                 {"README.md:4: make takes no FOO", ""},
                 {"README.md:6: no layer nolayer", ""},
                 {"README.md:7: tools/plain.sh is not an executable of the project", ""},
                 {"README.md:8: tools/missing.sh is not an executable of the project", ""},
                 {"README.md:10: the build makes no build/bin/absent", ""},
                 {"README.md:12: no test is labelled nolabel", ""}});

  fs::remove(p.build() / "CTestTestfile.cmake");
  expect_faults(p.faults(check_docs::check_project_commands),
                {{"ctest --print-labels gave none", ""}});
}

TEST(DocChecks, TheReadmeShowsMakeRunAndMakeTestWhichCiRuns) {
  const SmallProject p;
  p.write(p.source() / ".ci/run", "make test\n");
  p.page("README.md", "Try:\n\n    make run\n    make test\n\nthen\n\n    make check\n");
  expect_faults(p.faults(check_docs::check_readme_commands), {});

  p.write(p.source() / ".ci/run", "make check\n");
  p.page("README.md", "```\nmake run\nmake check\n```\n");
  expect_faults(p.faults(check_docs::check_readme_commands),
                {{"README.md:2: the first block shows 'make run make check'", ""},
                 {".ci/run does not run make test", ""}});
}

TEST(DocChecks, SettingsFilesShownAreTaken) {
  const SmallProject p;
  p.page("README.md", "");
  p.page("docs/a.md",
         "    # ~/.config/mp701e/settings\n"
         "    color = amber\n"
         "\n"
         "text\n"
         "\n"
         "    # ~/.config/mp701e/settings\n"
         "    view = wholes\n");
  expect_faults(p.faults(check_docs::check_settings_files), {{"docs/a.md:6: ", "'wholes'"}});

  p.page("docs/a.md", "    color = amber\n");
  expect_faults(p.faults(check_docs::check_settings_files), {{"no settings file shown", ""}});
}

TEST(DocChecks, OptionsNamedInTheTextAreTheTables) {
  const SmallProject p;
  p.page("README.md",
         "Take `--view whole`, `--scale N`, `--color=green` or `make run`;\n"
         "not `--nonesuch` nor `--scale 99`.\n"
         "\n"
         "    panel480 `--inablock`\n");
  expect_faults(p.faults(check_docs::check_options_in_text),
                {{"README.md:2: no option --nonesuch", ""}, {"README.md:2: ", "'99'"}});
}

TEST(DocChecks, TheSettingsPageListsWhatTheFileKeeps) {
  std::string kept;  // as the option table marks them, with one left out
  std::string left_out;
  for (const OptionRow& row : option_table()) {
    if (!row.remembered) continue;
    if (left_out.empty()) {
      left_out = row.name.substr(2);
    } else {
      kept += "`" + std::string(row.name.substr(2)) + "`, ";
    }
  }
  ASSERT_FALSE(kept.empty());
  const SmallProject p;
  p.page("README.md", "");
  p.page("docs/settings.md", "# Settings\n\nThe file keeps " + kept + "`" + left_out +
                                 "` (for `--screenshot` too); `keys` stays out.\n");
  expect_faults(p.faults(check_docs::check_settings_list), {});

  p.page("docs/settings.md", "# Settings\n\nIt is read first.\nThe file keeps " + kept +
                                 "`keys`. And `" + left_out + "`.\n");
  expect_faults(
      p.faults(check_docs::check_settings_list),
      {{"docs/settings.md:4: the file keeps " + left_out + ", which the list leaves out", ""},
       {"docs/settings.md:4: the list names keys, which the file does not keep", ""}});

  p.page("docs/settings.md", "# Settings\n");
  expect_faults(p.faults(check_docs::check_settings_list), {{"docs/settings.md does not say", ""}});
}

TEST(DocChecks, TheExitStatusesAreThoseThePrograms) {
  std::string rows;  // every status but the last, and one the programs never end with
  for (std::size_t i = 0; i + 1 < kExitStatuses.size(); ++i) {
    rows += "| " + std::to_string(kExitStatuses[i].status) + " | it |\n";
  }
  const int last = kExitStatuses.back().status;
  const SmallProject p;
  p.page("README.md", "");
  p.page("docs/outputs.md",
         "# Outputs\n\n| 7 | before |\n\n## Exit statuses\n\n"
         "| Status | When |\n|---|---|\n" +
             rows + "| " + std::to_string(last) + " | it |\n\n## Next\n| 9 | after |\n");
  expect_faults(p.faults(check_docs::check_exit_statuses), {});

  p.page("docs/outputs.md", "# Outputs\n\n## Exit statuses\n\n| Status | When |\n|---|---|\n" +
                                rows + "| 4 | never |\n");
  expect_faults(
      p.faults(check_docs::check_exit_statuses),
      {{"docs/outputs.md: the table of exit statuses leaves out " + std::to_string(last), ""},
       {"docs/outputs.md:" + std::to_string(7 + kExitStatuses.size() - 1) +
            ": status 4 is none the programs end with",
        ""}});
}

// A program's --help, and a man page made of it rightly and one made as help2man makes it of
// --help as it stands.
constexpr const char* kHelp = R"(#!/bin/sh
printf 'Usage: p [RUN]\nRUN: [--keys SCRIPT]\n\nThe display, drawn.\n\nOptions:\n  --keys S\n'
)";
constexpr const char* kRightPage = R"(.TH P 1
.SH SYNOPSIS
.B p
[\fI\,RUN\/\fR]
.br
.B RUN:
[\fI\,\-\-keys SCRIPT\/\fR]
.SH DESCRIPTION
The display,
drawn.
.SH OPTIONS
.TP
\fB\-\-keys\fR S
.SH "SEE ALSO"
.BR p (1)
.PP
The manual (a.md, b.md) is in
.I /usr/share/doc/mp701e/
)";
constexpr const char* kHelpsPage = R"(.TH P 1
.SH SYNOPSIS
.B p
[\fI\,RUN\/\fR]
.SH DESCRIPTION
RUN: [\-\-keys SCRIPT]
.PP
The display, drawn.
.SH "SEE ALSO"
.BR p (1)
.PP
The manual (a.md) is elsewhere.
)";

TEST(DocChecks, TheManPagesStartWithTheDescriptionAndSendToTheDocs) {
  const SmallProject p;
  p.page("README.md", "");
  p.page("docs/a.md", "");
  p.page("docs/b.md", "");
  const auto man_page = [&](const char* program, const std::string& roff) {
    const fs::path page = p.build() / "packaging/man" / (std::string(program) + ".1");
    p.write(page, roff);
    ASSERT_EQ(testing::run_command({"gzip", "-9nf", page.string()}), 0);
  };
  p.write(p.build() / "bin/panel400", kHelp, true);
  p.write(p.build() / "bin/panel480", kHelp, true);
  man_page("panel400", kRightPage);
  man_page("panel480", kHelpsPage);
  expect_faults(p.faults(check_docs::check_man_pages),
                {{"panel480.1.gz: the DESCRIPTION starts 'RUN: [--keys SCRIPT]', not", ""},
                 {"panel480.1.gz: the SYNOPSIS does not say what RUN stands for", ""},
                 {"panel480.1.gz: SEE ALSO does not name the docs' folder", ""},
                 {"panel480.1.gz: SEE ALSO does not name b.md", ""}});

  // A build without help2man says it leaves the pages out; one with it must make them.
  fs::remove(p.build() / "packaging/man/panel480.1.gz");
  expect_faults(p.faults(check_docs::check_man_pages),
                {{"the build made no man page ", "panel480.1.gz"}});
  p.write(p.build() / "CMakeCache.txt", "PANEL_HELP2MAN:FILEPATH=PANEL_HELP2MAN-NOTFOUND\n");
  expect_faults(p.faults(check_docs::check_man_pages), {});
}

TEST(DocChecks, TheHelpsExamplesAreThoseTheOptionTableReads) {
  const SmallProject p;
  p.page("README.md", "");
  p.page("docs/help.txt",
         "  panel480 --colour green\n"  // not yet an example
         "Examples:\n"
         "  panel480 --color green\n"
         "                        the window in green\n"
         "  panel480 --color pink\n"
         "                        a colour there is not\n"
         "  ls -l\n");
  expect_faults(p.faults(check_docs::check_help_examples),
                {{"docs/help.txt:5: 'panel480 --color pink': ", "'pink' is not one of"},
                 {"docs/help.txt:7: 'ls -l' starts no program", ""}});

  p.page("docs/help.txt", "Examples:\n");
  expect_faults(p.faults(check_docs::check_help_examples), {{"no example in docs/help.txt", ""}});
}

TEST(DocChecks, TheProgramsOwnSwitchesAreNamedInThePages) {
  const SmallProject p;
  std::string named;
  std::vector<Expected> unnamed;
  for (const EnvironmentVariable& variable : kEnvironment) {
    const std::string name = variable.name;
    if (!name.starts_with("PANEL_")) continue;
    named += "`" + name + "=1` does it.\n";
    unnamed.push_back({name + " is named in no page", ""});
  }
  ASSERT_FALSE(unnamed.empty());
  p.page("README.md", "PANEL_SAY_PRESENT, out of backticks, is not named.\n");
  expect_faults(p.faults(check_docs::check_environment_switches), unnamed);
  p.page("docs/a.md", named);
  expect_faults(p.faults(check_docs::check_environment_switches), {});
}

TEST(DocChecks, TheLayersTableListsWhatEachLayerInstalls) {
  const SmallProject p;
  p.write(p.source() / "tools/install-deps.sh", kInstallDeps, true);
  p.page("docs/development.md",
         "| Layer | Needed by | Packages | Optional |\n"
         "|---|---|---|---|\n"
         "| `run` | `make` | `make` | `ninja-build` |\n"
         "| `test` | `make test` | `libgtest-dev` | `xvfb` |\n");
  expect_faults(p.faults(check_docs::check_layer_table),
                {{"layer test: the table requires {libgtest-dev}, the script "
                  "{libgtest-dev xvfb}",
                  ""},
                 {"layer test: the table has optional {xvfb}, the script {}", ""}});

  p.page("docs/development.md", "| `run` | `make` | `make` | `ninja-build` |\n");
  expect_faults(p.faults(check_docs::check_layer_table),
                {{"docs/development.md has no row for layer test", ""}});
}

TEST(DocChecks, WhatEachPieceLoadsIsWhatItLinks) {
  const SmallProject p;
  // One program links the C library alone, the other zlib as well, as each module does: a
  // module brings what the programs do not.
  fs::create_directories(p.build() / "bin");
  fs::copy_file("/bin/true", p.build() / "bin/panel400");
  fs::copy_file(PANEL_LIBPNG, p.build() / "bin/panel480");
  for (const char* module : {"panel_a.so", "panel_b.so"}) {
    fs::create_directories(p.build() / "lib/panel");
    fs::copy_file(PANEL_LIBPNG, p.build() / "lib/panel" / module);
  }
  p.page("docs/install.md",
         "# Install\n\n## What each frontend loads\n\nThe programs link zlib (`zlib1g`).\n\n"
         "- `panel_a.so` brings nothing more;\n"
         "- `panel_b.so` neither.\n\n## Next\n\n`libsdl2-2.0-0`\n");
  expect_faults(p.faults(check_docs::check_links), {});

  p.page("docs/install.md",
         "## What each frontend loads\n\nThe programs link `libpng16-16`.\n\n"
         "- `panel_a.so` brings `libgif7`.\n");
  expect_faults(p.faults(check_docs::check_links),
                {{"docs/install.md names {libpng16-16} for the programs, which link {zlib1g}", ""},
                 {"docs/install.md names {libgif7} for `panel_a.so`, which brings {}", ""},
                 {"docs/install.md does not name `panel_b.so`", ""}});
}

}  // namespace
}  // namespace panel
