/*
 * Pairs the name of each check with the function that runs it, in one constant table that callers
 * see as a read-only span.
 */
#include "tools/check-docs/checks.h"

namespace panel::check_docs {

// The table is static, so the returned span stays valid after the call; its length follows from
// the rows, so adding one needs no count changed.
std::span<const Check> all_checks() {
  // clang-format off
  static constexpr Check kChecks[] = {
    {"program-options",  check_program_options},
    {"headless-runs",    check_headless_runs},
    {"project-commands", check_project_commands},
    {"job-counts",       check_job_counts},
    {"readme-commands",  check_readme_commands},
    {"settings-files",   check_settings_files},
    {"options-in-text",  check_options_in_text},
    {"help-examples",    check_help_examples},
    {"environment",      check_environment_switches},
    {"settings-list",    check_settings_list},
    {"exit-statuses",    check_exit_statuses},
    {"man-pages",        check_man_pages},
    {"layer-table",      check_layer_table},
    {"links",            check_links},
  };
  // clang-format on
  return kChecks;
}

}  // namespace panel::check_docs
