// A program started on a pty of the test's own, as an xterm of the size given, for the tests
// that play the terminal's part byte by byte or hang up on it.
#pragma once

#include <pty.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace panel::testing {

struct PtyChild {
  pid_t pid = -1;   // negative when it could not be started
  int master = -1;  // our end of the pty
};

// unset: names taken out of the program's environment.
inline PtyChild start_on_pty(const std::vector<std::string>& args, unsigned short columns,
                             unsigned short rows, std::initializer_list<const char*> unset = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  PtyChild child;
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    for (const char* name : unset) ::unsetenv(name);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

}  // namespace panel::testing
