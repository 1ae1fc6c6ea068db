// A run kept as a key script that replays it: a comment saying what recorded it, the clock
// start, every key the program took with the pause before it in the run's own ticks, and a
// pause to the tick the run ended. Each key reaches the file as it is taken, so a run that is
// killed or crashes leaves every key up to its last.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/run_observer.h"
#include "platform/writing/output_file.h"

namespace panel {

class KeyRecorder final : public RunObserver {
 public:
  // Makes the file at path, or says why not; a file already there is kept and refused unless
  // overwrite, and then written over only once the run has started. "-" and /dev/stdout are
  // standard output; a device, a FIFO (once a reader is there) or a socket is written in
  // place. about is the comment's text.
  static std::variant<std::unique_ptr<KeyRecorder>, std::string> create(const std::string& path,
                                                                        bool overwrite,
                                                                        std::string_view about,
                                                                        std::uint16_t clock_start);
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  void key_taken(std::uint8_t code, std::uint64_t tick) override;
  void run_ended(std::uint64_t tick) override;

  // The run has started: a file written over is emptied and takes the first lines.
  void start();
  // Takes the file away again, when the run never started, if this recorder made it; one
  // that was there is left as it was.
  void discard();

  // The first write that failed, "cannot write PATH: REASON"; empty when all went in.
  const std::string& failure() const { return out_.failure(); }

 private:
  KeyRecorder(OutputStream out, std::string first_lines)
      : out_(std::move(out)), first_lines_(std::move(first_lines)) {}
  std::string pause_to(std::uint64_t tick);

  OutputStream out_;
  std::string first_lines_;  // the comment and the clock, until they are written
  std::uint64_t last_tick_ = 0;
  bool ended_ = false;
};

}  // namespace panel
