// An X server of the test's own (Xvfb), and what a test does on it from outside the program:
// find its window, look at it, and ask it to close as a window manager would.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace panel::testing {

struct WindowImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row after row

  std::uint32_t at(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)];
  }
};

class VirtualDisplay {
 public:
  // A screen of that many pixels across and down, at 24 bits.
  explicit VirtualDisplay(int width = 1920, int height = 1200);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ready() const { return client_ != nullptr; }
  const std::string& name() const { return name_; }  // for DISPLAY
  std::string failure() const { return failure_; }

  // Starts a window manager, which full screen needs; true once it has framed a window of
  // ours, and so handles the windows that programs map from then on.
  bool start_window_manager();

  // The window of process pid whose title starts with prefix, once it is shown, at any depth
  // (a window manager puts each window into a frame of its own).
  std::optional<Window> find_window(const std::string& prefix, pid_t pid,
                                    std::chrono::milliseconds within);
  WindowImage grab(Window window);
  // Every window of the screen, a line each with its names, map state, place and size, its
  // children indented under it; what a failed test saw.
  std::string window_tree();
  // The whole screen as a PNG file; the path, or why there is none.
  std::string save_screen(const std::string& path);
  // What became of the X server and of the window manager, if one was started.
  std::string servers_account();
  // WM_DELETE_WINDOW, which a window manager sends when the close button is pressed.
  void ask_to_close(Window window);
  // The X server dies under its clients, as when a session crashes; the test's own connection
  // is closed first, so that only the program sees the loss.
  void kill_server();

 private:
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> window_manager_;
  std::string name_;
  std::string failure_;
  ::Display* client_ = nullptr;
};

}  // namespace panel::testing
