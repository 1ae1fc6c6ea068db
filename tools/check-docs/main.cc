// check_docs: what the README and docs/ show, held to the project as it is. Each check says
// what it found wrong, with the page and line; the status is 1 when any did.
//
//   check_docs [--source DIR] [--build DIR] [CHECK...]   (.; build; every check)
//   check_docs --list                                    the checks' names, one a line
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/check-docs/checks.h"

namespace {

using panel::check_docs::Check;

const Check* find_check(std::string_view name) {
  for (const Check& check : panel::check_docs::all_checks()) {
    if (check.name == name) return &check;
  }
  return nullptr;
}

int usage(const std::string& why) {
  std::cerr << "check_docs: " << why << "\n"
            << "usage: check_docs [--source DIR] [--build DIR] [CHECK...] | --list\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  panel::check_docs::Project project{".", "build", {}};
  std::vector<const Check*> chosen;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--list") {
      for (const Check& check : panel::check_docs::all_checks()) std::cout << check.name << "\n";
      return 0;
    }
    if (arg == "--source" || arg == "--build") {
      if (i + 1 == argc) return usage(std::string(arg) + " needs a folder");
      (arg == "--source" ? project.source : project.build) = argv[++i];
    } else if (const Check* check = find_check(arg)) {
      chosen.push_back(check);
    } else {
      return usage("no check '" + std::string(arg) + "' (check_docs --list names them)");
    }
  }
  if (chosen.empty()) {
    for (const Check& check : panel::check_docs::all_checks()) chosen.push_back(&check);
  }
  project.pages = panel::check_docs::read_pages(project.source);
  int faults = 0;
  for (const Check* check : chosen) {
    panel::check_docs::Findings findings;
    check->run(project, findings);
    for (const std::string& fault : findings.faults)
      std::cout << check->name << ": " << fault << "\n";
    std::cout << check->name << ": " << findings.looked_at << " looked at, "
              << findings.faults.size() << (findings.faults.size() == 1 ? " fault" : " faults")
              << "\n";
    faults += static_cast<int>(findings.faults.size());
  }
  return faults == 0 ? 0 : 1;
}
