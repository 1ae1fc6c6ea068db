// The check of the man pages the build made from the programs' --help: what a reader of the
// page meets first, and where it sends them.
#include <map>
#include <regex>
#include <sstream>

#include "tests/support/child_process.h"
#include "tests/support/text_files.h"
#include "tools/check-docs/checks.h"

namespace panel::check_docs {

namespace fs = std::filesystem;

namespace {

// The words of text, one blank between them.
std::string flowed(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string word; in >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

// A roff page's sections as their text: the requests dropped, a paragraph break a blank line,
// the font changes and escapes gone.
std::map<std::string, std::string> sections(const std::string& roff) {
  std::map<std::string, std::string> found;
  std::string* section = nullptr;
  for (std::string line : lines_of(roff)) {
    if (line.starts_with(".SH ")) {
      std::string name = line.substr(4);
      if (name.size() > 1 && name.front() == '"') name = name.substr(1, name.size() - 2);
      section = &found[name];
      continue;
    }
    if (section == nullptr) continue;
    if (line.starts_with(".PP") || line.starts_with(".TP") || line.starts_with(".IP")) {
      *section += "\n\n";
      continue;
    }
    if (line.starts_with(".B ") || line.starts_with(".I ") || line.starts_with(".BR ")) {
      line = line.substr(line.find(' ') + 1);
    } else if (line.starts_with(".")) {
      continue;
    }
    static const std::regex kFont(R"(\\f[BIRP]|\\[,/&])");
    line = std::regex_replace(line, kFont, "");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    *section += line + "\n";
  }
  return found;
}

std::vector<std::string> paragraphs(const std::string& text) {
  std::vector<std::string> found;
  std::string paragraph;
  for (const std::string& line : lines_of(text + "\n")) {
    if (!blank(line)) {
      paragraph += line + "\n";
    } else if (!paragraph.empty()) {
      found.push_back(flowed(paragraph));
      paragraph.clear();
    }
  }
  if (!paragraph.empty()) found.push_back(flowed(paragraph));
  return found;
}

// The build found no help2man or no gzip, and said it leaves the man pages out.
bool man_pages_skipped(const fs::path& build) {
  static const std::regex kNotFound("PANEL_(HELP2MAN|GZIP):FILEPATH=.*-NOTFOUND");
  return std::regex_search(testing::file_text((build / "CMakeCache.txt").string()), kNotFound);
}

}  // namespace

void check_man_pages(const Project& project, Findings& findings) {
  if (man_pages_skipped(project.build)) return;  // the build said so
  std::vector<std::string> doc_pages;
  for (const Page& page : project.pages) {
    if (page.name.starts_with("docs/")) doc_pages.push_back(page.name.substr(5));
  }
  for (const char* program : {"panel400", "panel480"}) {
    const fs::path file = project.build / "packaging/man" / (std::string(program) + ".1.gz");
    if (!fs::exists(file)) {
      findings.fault() << "the build made no man page " << file.string();
      continue;
    }
    ++findings.looked_at;
    const std::map<std::string, std::string> page =
        sections(testing::run_to_end({"gzip", "-dc", file.string()}).out);
    const std::string name = file.filename().string();
    // The description, as --help gives it after the synopsis, is what the page starts with.
    const std::vector<std::string> help =
        paragraphs(testing::run_to_end({(project.build / "bin" / program).string(), "--help"}).out);
    const auto description = page.find("DESCRIPTION");
    const std::vector<std::string> said =
        description == page.end() ? std::vector<std::string>{} : paragraphs(description->second);
    if (help.size() < 2 || said.empty() || said[0] != help[1]) {
      findings.fault() << name << ": the DESCRIPTION starts '" << (said.empty() ? "" : said[0])
                       << "', not with the description of --help, '"
                       << (help.size() < 2 ? "" : help[1]) << "'";
    }
    const auto synopsis = page.find("SYNOPSIS");
    if (synopsis == page.end() || flowed(synopsis->second).find(" RUN: [") == std::string::npos) {
      findings.fault() << name << ": the SYNOPSIS does not say what RUN stands for";
    }
    const auto see_also = page.find("SEE ALSO");
    const std::string sent = see_also == page.end() ? "" : flowed(see_also->second);
    if (sent.find("/share/doc/mp701e/") == std::string::npos) {
      findings.fault() << name << ": SEE ALSO does not name the docs' folder, share/doc/mp701e/";
    }
    std::string unnamed;
    for (const std::string& doc : doc_pages) {
      if (sent.find(doc) == std::string::npos) unnamed += " " + doc;
    }
    if (!unnamed.empty()) findings.fault() << name << ": SEE ALSO does not name" << unnamed;
  }
}

}  // namespace panel::check_docs
