// Hears that the window's X server is gone. Xlib then calls its IO error handler and, should
// that return, exits with 1 itself; an exception must not unwind through its C frames. So the
// watch does the last step it was given there and then, and ends the process with
// kExitDisplayLost. SDL 2.26 sets no such handler of its own; the one before is put back.
#pragma once

#include <functional>
#include <string>

namespace panel {

class DisplayWatch {
 public:
  // program names the message; last_step writes what must survive. One watch at a time.
  DisplayWatch(std::string program, std::function<void()> last_step);
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;
};

}  // namespace panel
