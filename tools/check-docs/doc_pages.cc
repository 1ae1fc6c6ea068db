/*
 * Turns the Markdown pages into the pieces the checks work on, by line-based scanning and not by a
 * full Markdown parser. read_pages loads the text, code_blocks cuts out the blocks, and commands
 * splits a block into shell commands, using comment_start to separate the comments. prose gives
 * the complement, the text with its code blanked. The functions keep no state between calls, and
 * line numbers in a Place count from 1.
 */
#include "tools/check-docs/doc_pages.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <string_view>

#include "tests/support/text_files.h"

namespace panel::check_docs {

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& os, const Place& place) {
  return os << place.page << ":" << place.line;
}

std::vector<Page> read_pages(const fs::path& source) {
  std::vector<Page> found{{"README.md", testing::file_text((source / "README.md").string())}};
  std::vector<fs::path> docs;
  std::error_code no_docs;
  // The error_code form does not throw when docs/ cannot be opened; the loop then runs zero times
  // and only the README is returned.
  for (const auto& entry : fs::directory_iterator(source / "docs", no_docs)) {
    if (entry.path().extension() == ".md") docs.push_back(entry.path());
  }
  // Directory iteration has no specified order, so sorting is what keeps the reports stable.
  std::sort(docs.begin(), docs.end());
  for (const fs::path& doc : docs) {
    found.push_back({"docs/" + doc.filename().string(), testing::file_text(doc.string())});
  }
  return found;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool blank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

std::vector<Block> code_blocks(const Page& page) {
  std::vector<Block> blocks;
  const std::vector<std::string> lines = lines_of(page.text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("```", 0) == 0) {
      Block block{{page.name, static_cast<int>(i + 2)}, {}};
      // Stops on the closing fence, which the outer loop's ++i then steps over. Without a closing
      // fence the block runs to the end of the page.
      for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) {
        block.lines.push_back(lines[i]);
      }
      blocks.push_back(block);
    } else if (lines[i].rfind("    ", 0) == 0 && (i == 0 || blank(lines[i - 1]))) {
      Block block{{page.name, static_cast<int>(i + 1)}, {}};
      for (; i < lines.size() && (lines[i].rfind("    ", 0) == 0 || blank(lines[i])); ++i) {
        if (!blank(lines[i])) block.lines.push_back(lines[i].substr(4));
      }
      blocks.push_back(block);
    }
  }
  return blocks;
}

std::string prose(const Page& page) {
  std::vector<std::string> lines = lines_of(page.text);
  bool fenced = false;
  bool indented = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool fence = lines[i].rfind("```", 0) == 0;
    indented =
        !fenced && lines[i].rfind("    ", 0) == 0 && (indented || i == 0 || blank(lines[i - 1]));
    // Lines are emptied, not removed, so that line numbers in the result still match the page.
    if (fenced || fence || indented) lines[i].clear();
    // Flipped only after the clearing above, so both the opening and the closing fence are
    // emptied.
    if (fence) fenced = !fenced;
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::size_t comment_start(const std::string& line) {
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      // Remembers which quote opened, so the other kind inside it is plain text. In echo "#1" # x
      // the first '#' is skipped and 10 is returned; in a#b there is no comment, as no blank
      // precedes the '#'.
      quote = c;
    } else if (c == '#' && (i == 0 || line[i - 1] == ' ')) {
      return i;
    }
  }
  return std::string::npos;
}

namespace {

// A backslash at the end of a line, dropped: the command goes on in the next.
bool ends_in_backslash(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos || text[last] != '\\') return false;
  // Changes the caller's string: the backslash and any blanks after it go, the text before it
  // stays.
  text.erase(last);
  return true;
}

}  // namespace

std::vector<Command> commands(const Block& block) {
  const bool transcript =
      std::any_of(block.lines.begin(), block.lines.end(),
                  [](const std::string& line) { return line.starts_with("$ "); });
  std::vector<Command> found;
  bool continued = false;  // the line before ended in a backslash
  for (std::size_t i = 0; i < block.lines.size(); ++i) {
    std::string_view line = block.lines[i];
    // In a session a continuation line carries no "$ ", so after a backslash it must not be taken
    // for output.
    if (transcript && !continued) {
      if (!line.starts_with("$ ")) {
        // Output before the first command is dropped. The dereference holds because every command
        // of a session is created with prints set, to an empty text.
        if (!found.empty()) *found.back().prints += std::string(line) + "\n";
        continue;
      }
      line.remove_prefix(2);
    }
    const std::size_t hash = comment_start(std::string(line));
    std::string text(line.substr(0, hash));
    const std::string comment = hash == std::string::npos ? "" : std::string(line.substr(hash + 1));
    // The first line always starts a command, even when indented. The comment of a joined line is
    // not kept; only the first line's is.
    if (!found.empty() && ((!transcript && line.starts_with(' ')) || continued)) {
      found.back().text += " " + text;
      continued = ends_in_backslash(found.back().text);
      continue;
    }
    continued = ends_in_backslash(text);
    // A line that is empty or only a comment becomes a command with empty text, so callers must
    // allow for one without words.
    found.push_back({{block.place.page, block.place.line + static_cast<int>(i)},
                     text,
                     comment,
                     transcript ? std::optional<std::string>("") : std::nullopt});
  }
  return found;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> found;
  std::string word;
  // Kept apart from word so that a quoted empty string still yields a word. Quotes join with what
  // touches them: a'b c'd is the one word "ab cd".
  bool in_word = false;
  char quote = 0;
  for (const char c : text) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) found.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) found.push_back(word);
  return found;
}

bool is_placeholder(const std::string& word) {
  // FILE and N pass, File and file do not; digits and punctuation after the first letter are
  // allowed.
  return !word.empty() && std::isupper(static_cast<unsigned char>(word[0])) != 0 &&
         std::none_of(word.begin(), word.end(),
                      [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; });
}

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> found;
  std::string cell;
  // Starts at 1 to pass the leading bar. "| a | b |" gives " a " and " b ", blanks kept; text
  // after the last bar is dropped.
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|') {
      found.push_back(cell);
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return found;
}

std::set<std::string> spans(const std::string& text) {
  static const std::regex kSpan("`([^`]+)`");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kSpan);
       it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1]);
  }
  return found;
}

}  // namespace panel::check_docs
