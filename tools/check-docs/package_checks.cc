// The checks of the packages the pages name: what each layer of tools/install-deps.sh installs,
// and what the programs and their modules link.
#include <map>
#include <regex>

#include "tests/support/child_process.h"
#include "tests/support/text_files.h"
#include "tools/check-docs/checks.h"
#include "tools/check-docs/program_commands.h"

namespace panel::check_docs {

namespace fs = std::filesystem;
using testing::file_text;

namespace {

std::string listed(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return "{" + text + "}";
}

// The packages a layer's row names, required and optional, as tools/install-deps.sh has them.
struct Layer {
  std::set<std::string> required;
  std::set<std::string> optional;
};

// Cuts the array definitions out of the script, has bash print each as one line, the name first,
// and files the packages under the layers install_layers finds. Gives an empty map when a marker
// is missing or no layer is found, which check_layer_table reports. A layer whose arrays hold no
// package gets no entry, since one is made only on insertion.
std::map<std::string, Layer> layers_in_script(const fs::path& source) {
  const std::string script = file_text((source / "tools/install-deps.sh").string());
  // The newline in both markers ties them to the start of a line, so an indented or longer name
  // does not match. The script has to keep run=( ahead of packages=, with all the layers' arrays
  // between them.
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
  // Without such an array this is an empty list, and the package names stay as they are.
  const Args arches = arrays_by_name["foreign_arches"];
  std::map<std::string, Layer> layers;
  for (const std::string& layer : install_layers(source)) {
    for (const auto& [name, packages] : arrays_by_name) {
      // A layer owns the array of its own name and those that go on with an underscore: run takes
      // run and run_extra, but not runtime. This also drops the arrays bash itself defines, which
      // compgen lists too.
      if (name != layer && name.rfind(layer + "_", 0) != 0) continue;
      for (std::string package : packages) {
        // A trailing question mark marks an optional package and is no part of its name, so it
        // goes before the architecture is looked for at the end.
        const bool optional = package.back() == '?';
        if (optional) package.pop_back();
        // Names that differ only in a foreign architecture become one entry of the set, as the
        // table writes them: with arm64 in the list, libx:arm64 has its last five characters
        // replaced and becomes libx:ARCH.
        for (const std::string& arch : arches) {
          for (const std::string& tail : {"-" + arch, ":" + arch}) {
            // The size test comes first because the subtraction after it would wrap around for a
            // name shorter than the tail.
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

// The Debian packages of the libraries a file names as needed, beside the C library and the
// compilers' runtimes, which every build links (the sanitizers' too).
std::set<std::string> linked_packages(const fs::path& file, Findings& findings) {
  // Matched against the whole name, so libc.so.6 is left out while libcurl.so.4 stays.
  // libstdc++.so.6 does not match either, so its package counts as linked.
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
    // Both spellings are asked for, /lib/libz.so.1 along with /usr/lib/libz.so.1, since on a
    // system with merged directories the loader's path may differ from the one in dpkg's records.
    // One known spelling is enough, because owners are kept by file name alone.
    ask.push_back(path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path);
  }
  std::map<std::string, std::string> owner;  // by the library's name
  // From "zlib1g:amd64: /usr/lib/x86_64-linux-gnu/libz.so.1" this takes zlib1g and libz.so.1,
  // dropping the architecture.
  static const std::regex kOwner(R"(^([^:]+):[^:]*: .*/([^/]+)$)");
  for (const std::string& line : lines_of(testing::run_to_end(ask).out)) {
    std::smatch match;
    if (std::regex_search(line, match, kOwner)) owner[match[2]] = match[1];
  }
  std::set<std::string> packages;
  for (const std::string& name : needed) {
    // A library without an owner is reported and left out of the result, so the caller still
    // compares the packages that were found.
    if (owner.count(name) == 0) {
      findings.fault() << file.string() << " needs " << name << ", of no package";
    } else {
      packages.insert(owner[name]);
    }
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

}  // namespace

// Reads the layers from the first case label that starts with run and has at least one more name:
// "run | build | test)" gives build, run and test. A name with a hyphen would keep the label from
// matching. The set is empty if there is no such label.
std::set<std::string> install_layers(const fs::path& source) {
  static const std::regex kCase(R"(^\s*(run( \| \w+)+)\))");
  for (const std::string& line : lines_of(file_text((source / "tools/install-deps.sh").string()))) {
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

void check_layer_table(const Project& project, Findings& findings) {
  const std::map<std::string, Layer> script = layers_in_script(project.source);
  // An empty map would pass the loop below without a finding, so it has to be a fault of its own.
  if (script.empty()) {
    findings.fault() << "no layers read from tools/install-deps.sh";
    return;
  }
  const std::string page = file_text((project.source / "docs/development.md").string());
  std::map<std::string, Layer> table;
  for (const std::string& line : lines_of(page)) {
    const std::vector<std::string> row = cells(line);
    if (row.size() != 4 || line.find("| Layer |") == 0) continue;
    const std::set<std::string> name = spans(row[0]);
    // Only a row whose first cell has exactly one name in backticks, and that a layer of the
    // script, is taken. Other tables of four columns fall out here, and so does a row for a layer
    // the script does not have, without a finding.
    if (name.size() != 1 || script.count(*name.begin()) == 0) continue;
    table[*name.begin()] = {spans(row[2]), spans(row[3])};
  }
  for (const auto& [layer, packages] : script) {
    ++findings.looked_at;
    const auto row = table.find(layer);
    if (row == table.end()) {
      findings.fault() << "docs/development.md has no row for layer " << layer;
      continue;
    }
    if (row->second.required != packages.required) {
      findings.fault() << "layer " << layer << ": the table requires "
                       << listed(row->second.required) << ", the script "
                       << listed(packages.required);
    }
    if (row->second.optional != packages.optional) {
      findings.fault() << "layer " << layer << ": the table has optional "
                       << listed(row->second.optional) << ", the script "
                       << listed(packages.optional);
    }
  }
}

// Compares for equality, so a package too many on the page is as much a fault as one missing. The
// programs come first because their packages are subtracted from what each module links.
void check_links(const Project& project, Findings& findings) {
  const std::string page = file_text((project.source / "docs/install.md").string());
  const std::size_t section = page.find("## What each frontend loads");
  if (section == std::string::npos) {
    findings.fault() << "docs/install.md has no section 'What each frontend loads'";
    return;
  }
  // In the last section find gives npos, and substr then cuts the huge length down to the end of
  // the page. The cuts at the list items below rely on the same.
  const std::string text = page.substr(section, page.find("\n## ", section + 1) - section);
  // The programs, in the paragraph before the modules' list.
  const std::string programs = text.substr(0, text.find("\n- "));
  std::set<std::string> program_links;
  for (const char* program : {"panel400", "panel480"}) {
    const std::set<std::string> links = linked_packages(project.build / "bin" / program, findings);
    program_links.insert(links.begin(), links.end());
  }
  if (named_packages(programs) != program_links) {
    findings.fault() << "docs/install.md names " << listed(named_packages(programs))
                     << " for the programs, which link " << listed(program_links);
  }
  // Each module, in its item of the list: what it brings beyond the programs.
  std::error_code no_modules;
  // With the error code a missing directory gives an empty loop instead of an exception, and the
  // test after the loop reports it.
  for (const auto& entry : fs::directory_iterator(project.build / "lib/panel", no_modules)) {
    if (entry.path().extension() != ".so") continue;
    ++findings.looked_at;
    const std::string name = "`" + entry.path().filename().string() + "`";
    const std::size_t item = text.find(name);
    if (item == std::string::npos) {
      findings.fault() << "docs/install.md does not name " << name;
      continue;
    }
    // The item runs from the nearest list dash before the name to the next one, so the module's
    // first mention in the section has to be inside its own item.
    const std::size_t start = text.rfind("\n- ", item);
    const std::string said = text.substr(start, text.find("\n- ", item) - start);
    std::set<std::string> brings;
    for (const std::string& package : linked_packages(entry.path(), findings)) {
      // If the programs link zlib1g and a module links zlib1g and libx, its item must name libx
      // alone.
      if (program_links.count(package) == 0) brings.insert(package);
    }
    if (named_packages(said) != brings) {
      findings.fault() << "docs/install.md names " << listed(named_packages(said)) << " for "
                       << name << ", which brings " << listed(brings);
    }
  }
  if (findings.looked_at == 0) findings.fault() << "no module in " << project.build / "lib/panel";
}

}  // namespace panel::check_docs
