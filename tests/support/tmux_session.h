// A tmux server of the test's own, with one pane of a chosen size running a command: keys are
// sent to the pane as tmux sends what a terminal types, and what the pane shows is read back.
#pragma once

#include <string>
#include <vector>

namespace panel::testing {

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs a program found on PATH to its end, with its standard output caught.
ToolRun run_tool(const std::vector<std::string>& argv);

class TmuxSession {
 public:
  // A detached session of one pane, columns × rows, running command, served on the socket
  // at socket_path. tmux itself runs in a UTF-8 locale; what the pane runs gets the
  // environment the command sets.
  TmuxSession(const std::string& socket_path, int columns, int rows,
              const std::vector<std::string>& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux send-keys with key names (Enter, Space, C-c, a).
  void send_keys(const std::vector<std::string>& keys) const;
  // The bytes exactly, as a terminal would send them.
  void send_bytes(const std::string& bytes) const;
  // The pane's lines as characters, trailing blanks cut.
  std::vector<std::u32string> lines() const;
  // The pane's text as it shows it, UTF-8.
  std::string text() const;
  // The pane's text with its colours as escape sequences.
  std::string text_with_colors() const;
  // A tmux format of the pane, as display-message -p shows it.
  std::string format(const std::string& format) const;
  void resize(int columns, int rows) const;
  // Everything the pane's program writes from now on, appended to the file at path as it
  // comes, escape sequences and all.
  void copy_output_to(const std::string& path) const;

 private:
  std::vector<std::string> tmux(std::vector<std::string> args) const;

  std::string socket_;
};

// Bytes that the pane's program has not read yet from its terminal.
int unread_input(const std::string& tty);
// The process whose parent is parent and whose name is name; 0 when there is none.
int child_process(int parent, const std::string& name);
// The state letter of /proc/pid/stat: R, S, T...; '?' when the process is gone.
char process_state(int pid);

}  // namespace panel::testing
