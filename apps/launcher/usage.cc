#include "apps/launcher/usage.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "apps/launcher/help_text.h"
#include "apps/launcher/option_table.h"
#include "platform/environment.h"
#include "platform/exit_status.h"

namespace panel {
namespace {

// Wrapped at blanks to the width of the text, each line after the first under the first.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
  std::string lines;
  std::size_t column = indent;
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (column + cut > width) {
      cut = text.rfind(' ', width - column);
      if (cut == std::string_view::npos || cut == 0) cut = std::min(text.find(' '), text.size());
    }
    lines += text.substr(0, cut);
    text.remove_prefix(std::min(text.size(), cut + 1));
    if (!text.empty()) {
      lines += "\n" + std::string(indent, ' ');
      column = indent;
    }
  }
  return lines;
}

constexpr std::size_t kWidth = 92;
constexpr std::size_t kHelpColumn = 24;

std::string spelt(const OptionRow& row) {
  return std::string(row.name) + (row.value.empty() ? "" : " " + std::string(row.value));
}

// "[--record FILE [--record-force]]": an option shown inside the one it goes with.
std::string bracketed(std::span<const OptionRow> rows, const OptionRow& row) {
  std::string text = "[" + spelt(row);
  for (const OptionRow& follower : rows) {
    if (follower.needs == row.name) text += " " + bracketed(rows, follower);
  }
  return text + "]";
}

std::string joined(std::span<const OptionRow> rows, Section section, std::string_view between) {
  std::string text;
  for (const OptionRow& row : rows) {
    if (row.section != section) continue;
    text += (text.empty() ? "" : std::string(between)) + spelt(row);
  }
  return text;
}

// One line a frontend, as GNU programs write it, which is what help2man reads for the man
// page's synopsis: each on one line however long, as help2man takes each line for its own.
std::vector<std::string> synopses(std::span<const OptionRow> rows) {
  std::vector<std::string> lines;
  const auto frontend_line = [&](std::uint8_t bit, std::string_view start) {
    std::string line(start);
    for (const OptionRow& row : rows) {
      if (row.section != Section::Display || (row.frontends & bit) == 0) continue;
      if (row.name == "--frontend") continue;
      line += " " + bracketed(rows, row);
    }
    return line + " [RUN]";
  };
  lines.push_back(frontend_line(kOnWindow, "[--frontend window]"));
  lines.push_back(frontend_line(kOnTerminal, "--frontend terminal"));
  for (const OptionRow& row : rows) {
    if (row.section == Section::Query) lines.push_back(spelt(row));
  }
  lines.push_back(frontend_line(
      kOnHeadless, "--frontend headless (" + joined(rows, Section::Script, " | ") + ")"));
  lines.push_back(joined(rows, Section::About, " | "));
  return lines;
}

std::string run_text(std::span<const OptionRow> rows) {
  std::vector<std::string> items{"[" + joined(rows, Section::Script, " | ") + "]"};
  for (const OptionRow& row : rows) {
    if (row.section == Section::Run && row.needs.empty()) items.push_back(bracketed(rows, row));
  }
  // Wrapped between options only.
  std::string text = "RUN:";
  std::size_t column = text.size();
  for (const std::string& item : items) {
    if (column + 1 + item.size() > kWidth) {
      text += "\n    ";
      column = 4;
    }
    text += " " + item;
    column += 1 + item.size();
  }
  return text + "\n";
}

// "  --name V    its help", wrapped under the help. Two blanks at least between the name and
// its help, as help2man reads them apart; a name too long for that has its help below it.
std::string item(std::string name, std::string_view help) {
  if (name.size() + 2 > kHelpColumn) {
    name += "\n" + std::string(kHelpColumn, ' ');
  } else {
    name.resize(kHelpColumn, ' ');
  }
  return name + wrapped(with_limits(help), kHelpColumn, kWidth) + "\n";
}

std::string options_text(std::span<const OptionRow> rows) {
  std::string text;
  for (const OptionRow& row : rows) {
    std::string name = "  " + spelt(row);
    if (!row.alias.empty()) name += ", " + std::string(row.alias);
    text += item(std::move(name), row.help);
  }
  return text;
}

std::string exit_status_text() {
  std::string text;
  constexpr std::size_t kMeaningColumn = 7;
  for (const ExitStatusMeaning& row : kExitStatuses) {
    std::string line = "  " + std::to_string(row.status);
    line.resize(kMeaningColumn, ' ');
    text += line + wrapped(row.meaning, kMeaningColumn, kWidth) + "\n";
  }
  return text;
}

std::string environment_text() {
  std::string text;
  for (const EnvironmentVariable& row : kEnvironment)
    text += item("  " + std::string(row.name), row.help);
  return text;
}

// A line of the help's text with its slots filled, wrapped again where it grew past the
// width: an item of a list under its text, any other line under its start.
std::string filled_line(std::string_view line, std::string_view remembered) {
  std::string text = with_limits(line);
  constexpr std::string_view kRemembered = "{remembered options}";
  if (const std::size_t at = text.find(kRemembered); at != std::string::npos) {
    text.replace(at, kRemembered.size(), remembered);
  }
  if (text.size() <= kWidth) return text;
  const std::size_t start = text.find_first_not_of(' ');
  const std::size_t gap = text.find("  ", start);
  const std::size_t indent = gap == std::string::npos ? start : text.find_first_not_of(' ', gap);
  return text.substr(0, indent) + wrapped(std::string_view(text).substr(indent), indent, kWidth);
}

}  // namespace

std::string usage_text(std::string_view program) {
  return usage_text(program, option_table());
}

std::string usage_text(std::string_view program, std::span<const OptionRow> rows) {
  std::string usage;
  for (const std::string& synopsis : synopses(rows)) {
    usage += (usage.empty() ? "Usage: " : "  or:  ") + std::string(program) + " " + synopsis + "\n";
  }
  // The lines of the help's text that the tables fill whole.
  const std::pair<std::string_view, std::string> kBlocks[] = {
      {"{usage}", usage},
      {"{run}", run_text(rows)},
      {"{options}", options_text(rows)},
      {"{exit statuses}", exit_status_text()},
      {"{environment}", environment_text()},
  };
  const std::string remembered = remembered_names(rows);
  std::string text;
  std::string_view rest = help_text();
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(rest.size(), end + 1));
    const auto* block = std::find_if(std::begin(kBlocks), std::end(kBlocks),
                                     [line](const auto& b) { return b.first == line; });
    text += block != std::end(kBlocks) ? block->second : filled_line(line, remembered) + "\n";
  }
  return text;
}

}  // namespace panel
