#include "tests/support/tmux_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/terminal/canvases/braille_cells.h"
#include "tests/support/child_process.h"

namespace panel::testing {

ToolRun run_tool(const std::vector<std::string>& argv) {
  // tmux needs a UTF-8 locale to keep braille characters whole; the pane's program gets none.
  const testing::Finished finished = testing::run_to_end(argv, {"LC_ALL=C.UTF-8", "TMUX"});
  if (!finished.status) ADD_FAILURE() << "cannot run " << argv[0] << " (is it installed?)";
  return {finished.status.value_or(-1), finished.out};
}

TmuxSession::TmuxSession(const std::string& socket_path, int columns, int rows,
                         const std::vector<std::string>& command)
    : socket_(socket_path) {
  std::vector<std::string> args{"tmux",        "-u",
                                "-S",          socket_,
                                "-f",          "/dev/null",
                                "new-session", "-d",
                                "-x",          std::to_string(columns),
                                "-y",          std::to_string(rows)};
  args.insert(args.end(), command.begin(), command.end());
  EXPECT_EQ(run_tool(args).status, 0) << "tmux new-session";
  // The pane keeps the size it was given, whatever clients there are.
  tmux({"set-option", "-g", "window-size", "manual"});
}

TmuxSession::~TmuxSession() {
  run_tool({"tmux", "-S", socket_, "kill-server"});
}

std::vector<std::string> TmuxSession::tmux(std::vector<std::string> args) const {
  args.insert(args.begin(), {"tmux", "-u", "-S", socket_});
  const ToolRun run = run_tool(args);
  EXPECT_EQ(run.status, 0) << "tmux " << args[4];
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void TmuxSession::copy_output_to(const std::string& path) const {
  tmux({"pipe-pane", "-o", "-t", "0", "cat >> '" + path + "'"});
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args{"send-keys", "-t", "0"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

void TmuxSession::send_bytes(const std::string& bytes) const {
  std::vector<std::string> args{"send-keys", "-t", "0", "-H"};
  for (const char c : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
    args.emplace_back(hex);
  }
  tmux(args);
}

std::vector<std::u32string> TmuxSession::lines() const {
  std::vector<std::u32string> lines;
  for (const std::string& line : tmux({"capture-pane", "-p", "-t", "0"})) {
    lines.push_back(decode_utf8(line));
  }
  return lines;
}

std::string TmuxSession::text() const {
  std::string text;
  for (const std::string& line : tmux({"capture-pane", "-p", "-t", "0"})) text += line + "\n";
  return text;
}

std::string TmuxSession::text_with_colors() const {
  std::string text;
  for (const std::string& line : tmux({"capture-pane", "-p", "-e", "-t", "0"})) text += line + "\n";
  return text;
}

std::string TmuxSession::format(const std::string& format) const {
  const std::vector<std::string> out = tmux({"display-message", "-p", "-t", "0", format});
  return out.empty() ? "" : out.front();
}

void TmuxSession::resize(int columns, int rows) const {
  tmux({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

int unread_input(const std::string& tty) {
  const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int waiting = -1;
  if (ioctl(fd, FIONREAD, &waiting) != 0) waiting = -1;
  close(fd);
  return waiting;
}

namespace {

// /proc/PID/stat, or nothing once the process is gone: read with plain read(), since a process
// that exits between open and read makes the read fail, and a stream would throw.
std::string proc_stat(int pid) {
  const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text(4096, '\0');
  const ssize_t n = read(fd, text.data(), text.size());
  close(fd);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

}  // namespace

int child_process(int parent, const std::string& name) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  int found = 0;
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::string text = proc_stat(pid);
    const std::size_t open_paren = text.find('('), close_paren = text.rfind(')');
    if (open_paren == std::string::npos || close_paren == std::string::npos) continue;
    const std::string comm = text.substr(open_paren + 1, close_paren - open_paren - 1);
    std::istringstream rest(text.substr(close_paren + 2));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && comm == name) found = pid;
  }
  closedir(proc);
  return found;
}

char process_state(int pid) {
  const std::string text = proc_stat(pid);
  const std::size_t close_paren = text.rfind(')');
  return close_paren == std::string::npos || close_paren + 2 >= text.size() ? '?'
                                                                            : text[close_paren + 2];
}

}  // namespace panel::testing
