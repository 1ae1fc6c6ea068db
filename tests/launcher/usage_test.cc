#include "apps/launcher/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/launcher/option_table.h"

namespace panel {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t count_of(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++count;
  }
  return count;
}

// The help is the table's: an option renamed, given another value or help in a copy of the
// table is so in the synopsis and in the list of options, and nowhere the old way.
TEST(Usage, IsPrintedFromTheOptionTable) {
  std::vector<OptionRow> rows(option_table().begin(), option_table().end());
  const std::string before = usage_text("panel480", rows);
  for (OptionRow& row : rows) {
    if (row.name == "--fullscreen") row.name = "--full-screen";
    if (row.name == "--scale") row.value = "FACTOR";
    if (row.name == "--present") row.help = "draws the picture somehow";
    if (row.name == "--record-force") row.needs = "--movie";  // shown inside another option
  }
  const std::string after = usage_text("panel480", rows);

  EXPECT_EQ(count_of(before, "[--fullscreen]"), 1U);
  EXPECT_EQ(count_of(after, "--fullscreen"), 0U) << after;
  EXPECT_EQ(count_of(after, "[--full-screen]"), 1U) << after;
  EXPECT_NE(after.find("\n  --full-screen         start in full screen\n"), std::string::npos);
  EXPECT_EQ(count_of(after, "--scale FACTOR"), 2U) << after;
  EXPECT_NE(after.find("  --present P           draws the picture somehow\n"), std::string::npos);
  EXPECT_EQ(count_of(after, "how the window draws"), 0U);
  EXPECT_NE(
      after.find("[--movie FILE.gif [--record-force] [--movie-scale N] [--movie-max-frames N]]"),
      std::string::npos)
      << after;
}

// help2man takes each line of the synopsis for its own, and an option from its help by the
// two blanks between them; the rest stays within the width of a terminal.
TEST(Usage, KeepsTheShapeTheManPagesAreMadeFrom) {
  const std::vector<std::string> lines = lines_of(usage_text("panel400"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("Usage: panel400 [--frontend window] [--color C]", 0), 0U);
  bool in_options = false;
  std::size_t options = 0;
  for (const std::string& line : lines) {
    const bool synopsis = line.starts_with("Usage: ") || line.starts_with("  or:  ");
    if (!synopsis) {
      EXPECT_LE(line.size(), 92U) << line;
    }
    EXPECT_FALSE(line.ends_with(" ")) << '[' << line << ']';
    if (line == "Options:") in_options = true;
    if (in_options && line.empty()) in_options = false;
    if (!in_options || !line.starts_with("  -")) continue;
    ++options;
    const std::size_t gap = line.find("  ", 2);
    // The option alone on its line, or its help after two blanks at least.
    if (gap != std::string::npos) {
      EXPECT_GE(line.find_first_not_of(' ', gap), 24U) << line;
    }
  }
  EXPECT_EQ(options, option_table().size());
}

TEST(Usage, FillsInTheLimits) {
  const std::string text = usage_text("panel480");
  EXPECT_EQ(count_of(text, "{"), 0U);
  EXPECT_NE(text.find("1 to 16 (default:"), std::string::npos);
  EXPECT_NE(text.find("at most 64 MiB"), std::string::npos);
}

}  // namespace
}  // namespace panel
