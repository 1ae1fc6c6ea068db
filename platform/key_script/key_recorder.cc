#include "platform/key_script/key_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/key_script/key_script.h"

namespace panel {

namespace {

std::string cannot_record(const std::string& path, const std::string& reason) {
  return "cannot record to " + path + ": " + reason;
}

}  // namespace

std::variant<std::unique_ptr<KeyRecorder>, std::string> KeyRecorder::create(
    const std::string& path, bool overwrite, std::string_view about, std::uint16_t clock_start) {
  int fd = -1;
  bool made = false;
  struct stat info {};
  if (path == "-" || path == "/dev/stdout") {
    fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return cannot_record(path, std::strerror(errno));
  } else if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    // A device, a FIFO or a socket takes the keys as they come, and nothing is written over.
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENXIO && S_ISFIFO(info.st_mode)) {
      return cannot_record(path, "no one reads the FIFO yet (start its reader first)");
    }
    if (fd < 0) return cannot_record(path, std::strerror(errno));
    // Written as a file is, each key whole, once the reader is there.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const std::string why = cannot_record(path, std::strerror(errno));
      ::close(fd);
      return why;
    }
  } else {
    const bool there = ::access(path.c_str(), F_OK) == 0;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (overwrite ? O_TRUNC : O_EXCL);
    fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
      std::string why = cannot_record(path, std::strerror(errno));
      if (errno == EEXIST) why += " (--record-force writes over it)";
      return why;
    }
    made = !there;
  }
  std::unique_ptr<KeyRecorder> recorder(new KeyRecorder(path, fd, made));
  recorder->write("; " + std::string(about) + "\nCLOCK=" + std::to_string(clock_start) + "\n");
  if (!recorder->failure_.empty()) {
    // Nothing ran: a file this made is taken away again, so that the same command may be
    // given once there is room.
    recorder->discard();
    return recorder->failure_;
  }
  return recorder;
}

KeyRecorder::~KeyRecorder() {
  ::close(fd_);
}

void KeyRecorder::discard() {
  ended_ = true;
  if (made_) ::unlink(path_.c_str());
}

// A gap of more than kMaxPause ticks (seven years) would make a script too long to read back.
std::string KeyRecorder::pause_to(std::uint64_t tick) {
  const std::uint64_t ticks = tick - last_tick_;
  last_tick_ = tick;
  return ticks == 0 ? "" : "+" + std::to_string(ticks) + " ";
}

void KeyRecorder::key_taken(std::uint8_t code, std::uint64_t tick) {
  if (ended_) return;
  write(pause_to(tick) + spell_key(code) + "\n");
}

void KeyRecorder::run_ended(std::uint64_t tick) {
  if (ended_) return;
  ended_ = true;
  std::string pause = pause_to(tick);
  if (pause.empty()) return;
  pause.back() = '\n';
  write(pause);
}

// Straight to the file, with no buffer of ours in between: what is written stays when the
// process dies.
void KeyRecorder::write(const std::string& line) {
  if (!failure_.empty()) return;
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_ = "cannot write " + path_ + ": " + std::strerror(n < 0 ? errno : EIO);
      return;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace panel
