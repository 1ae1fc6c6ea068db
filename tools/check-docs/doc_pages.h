// The README and docs/ as the checks read them: the pages, their code blocks and the shell
// commands in those, the prose around them, and the words, cells and spans of a line.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace panel::check_docs {

// A line of a page, for the messages.
struct Place {
  std::string page;
  int line = 0;
};

std::ostream& operator<<(std::ostream& os, const Place& place);

struct Page {
  std::string name;  // as the messages name it: README.md, docs/window.md
  std::string text;
};

struct Block {
  Place place;  // of its first line
  std::vector<std::string> lines;
};

struct Command {
  Place place;
  std::string text;     // continuation lines joined, the comment cut off
  std::string comment;  // after '#', as the page says what comes of it
  // In a block that shows a session, "$ " before each command: the lines shown after it, each
  // with its newline, which are what it prints.
  std::optional<std::string> prints;
};

// README.md first, then docs/*.md by name.
std::vector<Page> read_pages(const std::filesystem::path& source);

std::vector<std::string> lines_of(const std::string& text);
bool blank(const std::string& line);

// Fenced blocks, and blocks indented by four after a blank line.
std::vector<Block> code_blocks(const Page& page);

// The page with its code blocks blanked, line for line, as code_blocks finds them.
std::string prose(const Page& page);

// The place of the first shell comment, outside quotes.
std::size_t comment_start(const std::string& line);

// A block's commands: a line indented further than the block continues the command before it
// (a synopsis), and so does a line after one that ends in a backslash. In a session, only the
// lines after "$ " are commands, and the others what the one before prints.
std::vector<Command> commands(const Block& block);

// Words as the shell splits them, quotes removed; a word in brackets keeps them, as a
// synopsis writes an optional part.
std::vector<std::string> words(const std::string& text);

// A value's name in a synopsis or in the text: FILE, N, SCRIPT.
bool is_placeholder(const std::string& word);

// The cells of a table row, "| a | b |".
std::vector<std::string> cells(const std::string& row);

// What a piece of text holds in backticks.
std::set<std::string> spans(const std::string& text);

}  // namespace panel::check_docs
