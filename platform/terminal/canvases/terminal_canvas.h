// One kind of terminal output: braille cells, libchafa's symbols, or an image in the
// terminal's own graphics protocol. A screen output whose picture is bytes for the terminal:
// each draw writes one frame, the canvas's picture and under it the line of the keys of the
// moment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/program_stage.h"
#include "platform/screen_output.h"
#include "platform/terminal/session/terminal_port.h"

namespace panel {

// How the run is ended from the terminal, said with the keys of the moment.
inline constexpr std::string_view kTerminalQuitKeys = "Ctrl+C quits";

// The line under the picture: the keys the program takes at the stage, and how to quit.
std::string terminal_key_line(ProgramStage stage);

class TerminalCanvas : public ScreenOutput {
 public:
  // The draws that follow write to terminal, which is handed the canvas's farewell first.
  void aim(TerminalPort& terminal);
  // Where the run now stands: its key line goes under the picture from the next draw on.
  virtual void stage_changed(ProgramStage stage);

  // One frame: what turns the terminal's screen into the picture in display memory, then the
  // line when it is new or the screen was drawn whole. A whole draw finds a screen that holds
  // nothing of ours (the first frame, a resize, back from Ctrl+Z), of the terminal's size now.
  void draw(const ScreenChange& change) final;
  // While the line has not been written; a canvas that settles by itself adds its own.
  bool settling() const override { return line_new_; }

  // The terminal's row just below the picture as the last draw left it, free for a line of
  // text; nothing when the picture leaves no row under it.
  virtual std::optional<int> row_below(TerminalSize /*size*/) const { return std::nullopt; }
  // Ends an image cut short and wipes what the protocol leaves behind; written by every way
  // out, from a signal handler too, so it is a constant.
  virtual std::string_view farewell() const { return {}; }

 protected:
  // Appends to frame() what turns the terminal's screen into the picture.
  virtual void draw_picture(const ScreenChange& change) = 0;

  std::string& frame() { return frame_; }
  TerminalSize terminal_size() const { return size_; }
  // Writes what frame() holds at once, between two draws: for a canvas that follows the run
  // itself rather than the picture.
  void write_now();

 private:
  TerminalPort* terminal_ = nullptr;
  std::string frame_;
  TerminalSize size_{};
  std::string line_;
  bool line_new_ = false;
};

}  // namespace panel
