#include "tests/terminal/tmux_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/terminal/braille_cells.h"

extern char** environ;

namespace panel::test {

ToolRun run_tool(const std::vector<std::string>& argv, bool catch_output) {
  int out[2];
  ToolRun run;
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (catch_output) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // tmux needs a UTF-8 locale to keep braille characters whole; the pane's program gets none.
  std::vector<std::string> env_text{"LC_ALL=C.UTF-8"};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("LC_ALL=") && !entry.starts_with("TMUX=")) env_text.emplace_back(entry);
  }
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    ADD_FAILURE() << "cannot start " << argv[0] << " (is it installed?)";
    return run;
  }
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, std::size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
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
  EXPECT_EQ(run_tool(args, false).status, 0) << "tmux new-session";
  // The pane keeps the size it was given, whatever clients there are.
  tmux({"set-option", "-g", "window-size", "manual"});
}

TmuxSession::~TmuxSession() {
  run_tool({"tmux", "-S", socket_, "kill-server"}, false);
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

int child_process(int parent, const std::string& name) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return 0;
  int found = 0;
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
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
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close_paren = text.rfind(')');
  return close_paren == std::string::npos || close_paren + 2 >= text.size() ? '?'
                                                                            : text[close_paren + 2];
}

}  // namespace panel::test
