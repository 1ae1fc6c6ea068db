// The checks of what the pages list against the programs' own tables: the options the settings
// file keeps, and the exit statuses.
#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "apps/launcher/option_table.h"
#include "platform/exit_status.h"
#include "tools/check-docs/checks.h"

namespace panel::check_docs {

namespace {

// The pointer leads into project.pages, so it holds only as long as that vector is unchanged. Null
// means no page of that name.
const Page* find_page(const Project& project, std::string_view name) {
  const auto found = std::find_if(project.pages.begin(), project.pages.end(),
                                  [&](const Page& page) { return page.name == name; });
  return found == project.pages.end() ? nullptr : &*found;
}

int line_at(const std::string& text, std::size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

}  // namespace

void check_settings_list(const Project& project, Findings& findings) {
  constexpr std::string_view kPage = "docs/settings.md";
  constexpr std::string_view kSaying = "The file keeps";
  const Page* page = find_page(project, kPage);
  if (page == nullptr) {
    findings.fault() << "no " << kPage;
    return;
  }
  // The position found below is an offset into this text, so the reported line fits the page only
  // while prose keeps the page's line breaks.
  const std::string text = prose(*page);
  const std::size_t at = text.find(kSaying);
  if (at == std::string::npos) {
    findings.fault() << kPage << " does not say what the file keeps ('" << kSaying << " …')";
    return;
  }
  // The names in backticks up to the end of the clause; an option with its dashes is no name of
  // the file's.
  std::set<std::string> listed = spans(text.substr(at, text.find_first_of(";.", at) - at));
  std::erase_if(listed, [](const std::string& name) { return name.starts_with("-"); });
  std::set<std::string> kept;
  for (const OptionRow& row : option_table()) {
    // Drops the two dashes, as the page lists bare names: --scale is compared as scale. Each
    // remembered row needs a name of at least two characters for this.
    if (row.remembered) kept.insert(std::string(row.name.substr(2)));
  }
  findings.looked_at = static_cast<int>(kept.size());
  const Place place{page->name, line_at(text, at)};
  for (const std::string& name : kept) {
    if (listed.count(name) == 0) {
      findings.fault() << place << ": the file keeps " << name << ", which the list leaves out";
    }
  }
  for (const std::string& name : listed) {
    if (kept.count(name) == 0) {
      findings.fault() << place << ": the list names " << name << ", which the file does not keep";
    }
  }
}

void check_exit_statuses(const Project& project, Findings& findings) {
  constexpr std::string_view kPage = "docs/outputs.md";
  constexpr std::string_view kSection = "## Exit statuses";
  const Page* page = find_page(project, kPage);
  // A missing page and a missing section end in the same fault, and the pointer is not used after
  // this unless both were found.
  const std::size_t section = page == nullptr ? std::string::npos : page->text.find(kSection);
  if (section == std::string::npos) {
    findings.fault() << kPage << " has no section '" << kSection << "'";
    return;
  }
  const std::size_t end = page->text.find("\n## ", section + 1);
  std::map<int, int> listed;  // status, line
  const std::vector<std::string> lines = lines_of(page->text.substr(section, end - section));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> row = cells(lines[i]);
    if (row.empty()) continue;
    const std::vector<std::string> first = words(row[0]);
    // Only a first cell of one word, all digits, is a status, which passes over the table's
    // heading and ruling rows.
    if (first.size() != 1 || !std::all_of(first[0].begin(), first[0].end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
      continue;
    }
    listed[std::stoi(first[0])] = line_at(page->text, section) + static_cast<int>(i);
  }
  findings.looked_at = static_cast<int>(kExitStatuses.size());
  for (const ExitStatusMeaning& status : kExitStatuses) {
    // Each status found is taken out of the map, so what is left for the last loop is what the
    // page lists and the programs' table lacks.
    if (listed.erase(status.status) == 0) {
      findings.fault() << kPage << ": the table of exit statuses leaves out "
                       << static_cast<int>(status.status) << " (" << status.meaning << ")";
    }
  }
  for (const auto& [status, line] : listed) {
    findings.fault() << Place{page->name, line} << ": status " << status
                     << " is none the programs end with";
  }
}

}  // namespace panel::check_docs
