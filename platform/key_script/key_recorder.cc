#include "platform/key_script/key_recorder.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/key_script/key_script.h"

namespace panel {

std::variant<std::unique_ptr<KeyRecorder>, std::string> KeyRecorder::create(
    const std::string& path, bool overwrite, std::string_view about, std::uint16_t clock_start) {
  auto opened = OutputStream::open(path, overwrite ? EarlierFile::Replaced : EarlierFile::Refused);
  if (auto* reason = std::get_if<std::string>(&opened)) {
    std::string why = "cannot record to " + path + ": " + *reason;
    if (*reason == std::strerror(EEXIST)) why += " (--record-force writes over it)";
    return why;
  }
  std::unique_ptr<KeyRecorder> recorder(
      new KeyRecorder(std::move(std::get<OutputStream>(opened)),
                      "; " + std::string(about) + "\nCLOCK=" + std::to_string(clock_start) + "\n"));
  // A file written over keeps what it held until the run has started; anything else takes
  // the first lines now, so that a disk without room for them is said before the run.
  if (!recorder->out_.replaces_earlier()) {
    recorder->out_.write(std::exchange(recorder->first_lines_, {}));
    if (!recorder->failure().empty()) {
      // Nothing ran: a file this made is taken away again, so that the same command may be
      // given once there is room.
      recorder->discard();
      return recorder->failure();
    }
  }
  return recorder;
}

void KeyRecorder::start() {
  out_.start();
  if (!first_lines_.empty()) out_.write(std::exchange(first_lines_, {}));
}

void KeyRecorder::discard() {
  ended_ = true;
  out_.discard();
}

// A gap of more than kMaxPause ticks (seven years) would make a script too long to read back.
std::string KeyRecorder::pause_to(std::uint64_t tick) {
  const std::uint64_t ticks = tick - last_tick_;
  last_tick_ = tick;
  return ticks == 0 ? "" : "+" + std::to_string(ticks) + " ";
}

// Straight to the file, with no buffer of ours in between: what is written stays when the
// process dies.
void KeyRecorder::key_taken(std::uint8_t code, std::uint64_t tick) {
  if (ended_) return;
  out_.write(pause_to(tick) + spell_key(code) + "\n");
}

void KeyRecorder::run_ended(std::uint64_t tick) {
  if (ended_) return;
  ended_ = true;
  out_.run_over();
  std::string pause = pause_to(tick);
  if (pause.empty()) return;
  pause.back() = '\n';
  out_.write(pause);
}

}  // namespace panel
