#include "platform/writing/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/environment.h"
#include "platform/writing/ending_signals_held.h"

namespace panel {
namespace {

constexpr int kMostLinks = 40;  // as the kernel follows at most, before ELOOP
// A FIFO no one reads yet cannot be waited on: it is tried again this often.
constexpr int kReaderLookMs = 10;

WriteOutcome cannot_write(const std::string& path, const std::string& reason) {
  return {"cannot write " + path + ": " + reason};
}

WriteOutcome failure_from_errno(const std::string& path) {
  return cannot_write(path, std::strerror(errno));
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_standard_output(const std::string& path) {
  return path == "-" || path == "/dev/stdout";
}

// The name a chain of symbolic links ends at, whether or not anything is there; nothing
// (errno set) when the chain is too long or cannot be read.
std::optional<std::string> end_of_links(std::string path) {
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::array<char, PATH_MAX> target{};
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size() - 1);
    if (n < 0) return std::nullopt;
    const std::string next(target.data(), static_cast<std::size_t>(n));
    std::string followed = next.starts_with('/') ? std::string() : directory_of(path);
    followed += next;
    path = std::move(followed);
  }
  errno = ELOOP;
  return std::nullopt;
}

// Beside the target, so the rename stays within one file system; hidden, and named after the
// target, so a file left by a killed run says where it came from.
std::string temporary_template(const std::string& path) {
  constexpr std::size_t kNameRoom = 200;  // leaves the suffix room within a name's 255 bytes
  return directory_of(path) + "." + name_of(path).substr(0, kNameRoom) + ".tmp-XXXXXX";
}

bool write_regular(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// The earlier file's mode and owner go to its successor; the owner only where the rights
// allow, as a user may replace a file in a folder of theirs that someone else owns.
std::string take_over(int fd, const struct stat* earlier) {
  if (earlier == nullptr) {
    // mkstemp makes the file for its owner alone; a new output gets the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) return std::strerror(errno);
    return {};
  }
  if (::fchown(fd, earlier->st_uid, earlier->st_gid) != 0 && errno != EPERM) {
    return std::strerror(errno);
  }
  if (::fchmod(fd, earlier->st_mode & 07777) != 0) return std::strerror(errno);
  return {};
}

WriteOutcome replace_file(const std::string& shown, const std::string& target,
                          const struct stat* earlier, std::span<const std::uint8_t> bytes) {
  std::string temporary = temporary_template(target);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failure_from_errno(shown);
  std::string reason = take_over(fd, earlier);
  if (reason.empty() && !write_regular(fd, bytes)) reason = std::strerror(errno);
  if (::close(fd) != 0 && reason.empty()) reason = std::strerror(errno);
  if (reason.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) {
    reason = std::strerror(errno);
  }
  if (reason.empty()) return {};
  ::unlink(temporary.c_str());
  return cannot_write(shown, reason);
}

// Why a write in place gave up on a signal.
std::string cut_short(int signal) {
  const char* name = ::sigabbrev_np(signal);
  return std::string("cut short by SIG") + (name != nullptr ? name : "?");
}

// The signals that end the program, held while a write waits for its reader, so that one that
// comes ends the wait; it acts as it would have once the watch is over (at the end of the run,
// once the outputs are in place, as they are held until then anyway).
class EndingSignalWatch {
 public:
  EndingSignalWatch() {
    const sigset_t ending = ending_signals();
    ::sigprocmask(SIG_BLOCK, &ending, &before_);
    signals_ = ::signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals_ < 0) error_ = errno;
  }
  ~EndingSignalWatch() {
    if (signals_ >= 0) ::close(signals_);
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
  }
  EndingSignalWatch(const EndingSignalWatch&) = delete;
  EndingSignalWatch& operator=(const EndingSignalWatch&) = delete;

  // Takes a signal that came away, as the wait it ended is all it could end.
  static void take(int signal) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    const timespec now{};
    while (::sigtimedwait(&only, nullptr, &now) < 0 && errno == EINTR) {
    }
  }

  // errno's reason when the watch could not be set up; empty when it is on.
  std::string failure() const { return error_ != 0 ? std::strerror(error_) : ""; }

  // Sleeps until fd can take bytes (fd < 0: for the time given), or a signal that ends the
  // program comes; returns that signal, or 0.
  int wait_for(int fd, int timeout_ms) const {
    std::array<pollfd, 2> fds{{{signals_, POLLIN, 0}, {fd, POLLOUT, 0}}};
    for (;;) {
      if (const int held = held_ending_signal()) return held;
      const int ready = ::poll(fds.data(), fd >= 0 ? 2 : 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (const int held = held_ending_signal()) return held;
      return 0;
    }
  }

 private:
  sigset_t before_{};
  int signals_ = -1;
  int error_ = 0;
};

// The bytes of an output a piece at a time: each call gives the next piece, none at the end;
// reason is set when they cannot be had.
using Pieces = std::function<std::span<const std::uint8_t>(std::string& reason)>;

Pieces all_at_once(std::span<const std::uint8_t> bytes) {
  return [bytes, given = false](std::string&) mutable {
    if (given) return std::span<const std::uint8_t>();
    given = true;
    return bytes;
  };
}

// A device, a pipe, a socket or standard output: the bytes go to it as they are, a piece at a
// time and never blocked, so that a held ending signal can always stop the wait.
WriteOutcome write_in_place(const std::string& shown, bool standard_output, const Pieces& next) {
  const EndingSignalWatch watch;
  std::string reason = watch.failure();
  int fd = STDOUT_FILENO;
  if (!standard_output && reason.empty()) {
    for (;;) {
      fd = ::open(shown.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
      if (fd >= 0) break;
      if (errno == EINTR) continue;
      if (errno != ENXIO) {
        reason = std::strerror(errno);
        break;
      }
      struct stat info {};
      if (::stat(shown.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
        reason = std::strerror(ENXIO);
        break;
      }
      // A FIFO with no reader yet.
      if (const int signal = watch.wait_for(-1, kReaderLookMs)) {
        reason = cut_short(signal);
        break;
      }
    }
  }
  // Standard output is shared with whoever started the program: its blocking mode stays, and
  // each piece is small enough to go in once poll says there is room.
  std::span<const std::uint8_t> bytes;
  while (reason.empty()) {
    if (bytes.empty()) {
      bytes = next(reason);
      if (bytes.empty()) break;
    }
    const std::size_t piece = standard_output ? PIPE_BUF : bytes.size();
    if (standard_output) {
      if (const int signal = watch.wait_for(fd, -1)) {
        reason = cut_short(signal);
        break;
      }
    }
    const ssize_t n = ::write(fd, bytes.data(), std::min(piece, bytes.size()));
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      if (const int signal = watch.wait_for(fd, -1)) reason = cut_short(signal);
    } else if (n < 0 && errno != EINTR) {
      reason = std::strerror(errno);
    } else if (n == 0) {
      reason = std::strerror(EIO);
    }
  }
  if (fd >= 0 && fd != STDOUT_FILENO && ::close(fd) != 0 && reason.empty()) {
    reason = std::strerror(errno);
  }
  if (reason.empty()) return {};
  return cannot_write(shown, reason);
}

// What an output path leads to now.
struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string place;  // for a file not there yet: its folder resolved, and its name
};

Identity identity_of(const std::string& path) {
  struct stat info {};
  const bool exists = is_standard_output(path) ? ::fstat(STDOUT_FILENO, &info) == 0
                                               : ::stat(path.c_str(), &info) == 0;
  if (exists) return {true, info.st_dev, info.st_ino, {}};
  const std::string end = end_of_links(path).value_or(path);
  const std::string directory = directory_of(end);
  std::array<char, PATH_MAX> resolved{};
  const std::string folder = directory.empty() ? "." : directory;
  if (::realpath(folder.c_str(), resolved.data()) == nullptr) return {false, 0, 0, end};
  return {false, 0, 0, std::string(resolved.data()) + "/" + name_of(end)};
}

}  // namespace

WriteOutcome write_output(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (is_standard_output(path)) return write_in_place(path, true, all_at_once(bytes));
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return failure_from_errno(path);
    // Nothing there yet, or a link to where nothing is yet: the file is made at the link's end.
    const std::optional<std::string> end = end_of_links(path);
    if (!end) return failure_from_errno(path);
    return replace_file(path, *end, nullptr, bytes);
  }
  if (S_ISDIR(info.st_mode)) return cannot_write(path, std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return write_in_place(path, false, all_at_once(bytes));
  const std::optional<std::string> end = end_of_links(path);
  if (!end) return failure_from_errno(path);
  return replace_file(path, *end, &info, bytes);
}

bool same_output(const std::string& a, const std::string& b) {
  const Identity first = identity_of(a);
  const Identity second = identity_of(b);
  if (first.exists != second.exists) return false;
  if (first.exists) return first.device == second.device && first.inode == second.inode;
  return first.place == second.place;
}

namespace {

constexpr std::size_t kStreamBuffer = std::size_t{64} * 1024;

// A file with no name in folder, made for reading back too; -1 (errno set) where the folder's
// file system cannot make one.
int unnamed_file_in(const std::string& folder) {
  return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

bool no_unnamed_files(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

StagedOutput::StagedOutput(std::string path) : path_(std::move(path)) {
  buffer_.reserve(kStreamBuffer);
  if (is_standard_output(path_)) {
    standard_output_ = true;
    open_scratch();
    return;
  }
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) {
    if (errno != ENOENT) fail(errno);
  } else if (S_ISDIR(info.st_mode)) {
    fail(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    open_scratch();  // copied in place at the end
    return;
  }
  if (failure_.empty()) open_beside_target();
}

StagedOutput::~StagedOutput() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

// Beside the target, so that the rename stays within one file system.
void StagedOutput::open_beside_target() {
  const std::optional<std::string> end = end_of_links(path_);
  if (!end) {
    fail(errno);
    return;
  }
  target_ = *end;
  fd_ = unnamed_file_in(directory_of(target_));
  if (fd_ >= 0) return;
  if (!no_unnamed_files(errno)) {
    fail(errno);
    return;
  }
  temporary_ = temporary_template(target_);
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temporary_.clear();
    fail(errno);
  }
}

// For a target written in place: the system's folder for temporary files.
void StagedOutput::open_scratch() {
  const char* folder = std::getenv(kTemporaryFolderEnv.name);
  std::string scratch = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  fd_ = unnamed_file_in(scratch);
  if (fd_ < 0 && scratch != "/tmp") fd_ = unnamed_file_in(scratch = "/tmp");
  if (fd_ >= 0) return;
  std::string named = scratch + "/.panel-output.tmp-XXXXXX";
  fd_ = ::mkostemp(named.data(), O_CLOEXEC);
  if (fd_ < 0) {
    fail(errno);
    return;
  }
  ::unlink(named.c_str());
}

bool StagedOutput::fail(int error) {
  if (failure_.empty()) failure_ = cannot_write(path_, std::strerror(error)).error;
  return false;
}

bool StagedOutput::flush() {
  if (!failure_.empty()) return false;
  const bool written = write_regular(fd_, buffer_);
  buffer_.clear();
  return written || fail(errno != 0 ? errno : EIO);
}

bool StagedOutput::write(std::span<const std::uint8_t> bytes) {
  if (!failure_.empty() || finished_) return false;
  if (buffer_.size() + bytes.size() > kStreamBuffer && !flush()) return false;
  if (bytes.size() >= kStreamBuffer) {
    return write_regular(fd_, bytes) || fail(errno != 0 ? errno : EIO);
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return true;
}

WriteOutcome StagedOutput::finish() {
  if (finished_) return {failure_};
  finished_ = true;
  if (failure_.empty()) flush();
  WriteOutcome outcome{failure_};
  if (outcome.ok()) outcome = target_.empty() ? copy_in_place() : replace();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  return outcome;
}

void StagedOutput::drop(const std::string& why) {
  if (failure_.empty()) failure_ = why;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
  buffer_.shrink_to_fit();
}

// The unnamed file gets a name beside the target, through its link in /proc; where there is no
// /proc, its bytes are copied into a named file.
std::string StagedOutput::give_name() {
  const std::string link = "/proc/self/fd/" + std::to_string(fd_);
  constexpr int kTries = 10;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    std::string name = temporary_template(target_);
    const int reserved = ::mkostemp(name.data(), O_CLOEXEC);
    if (reserved < 0) return std::strerror(errno);
    ::close(reserved);
    ::unlink(name.c_str());
    if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = std::move(name);
      return {};
    }
    if (errno != EEXIST) break;
  }
  std::string name = temporary_template(target_);
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named < 0) return std::strerror(errno);
  temporary_ = std::move(name);
  const int unnamed = fd_;
  fd_ = named;
  if (::lseek(unnamed, 0, SEEK_SET) != 0) {
    ::close(unnamed);
    return std::strerror(errno);
  }
  std::array<std::uint8_t, kStreamBuffer> piece{};
  for (;;) {
    const ssize_t n = ::read(unnamed, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !write_regular(fd_, {piece.data(), static_cast<std::size_t>(n)})) {
      std::string reason = n == 0 ? "" : std::strerror(errno != 0 ? errno : EIO);
      ::close(unnamed);
      return reason;
    }
  }
}

WriteOutcome StagedOutput::replace() {
  std::string reason = temporary_.empty() ? give_name() : "";
  struct stat info {};
  const bool earlier = ::stat(target_.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  if (reason.empty()) reason = take_over(fd_, earlier ? &info : nullptr);
  if (reason.empty() && ::close(fd_) != 0) reason = std::strerror(errno);
  fd_ = -1;
  if (reason.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    reason = std::strerror(errno);
  }
  if (reason.empty()) temporary_.clear();  // it is the target now
  if (reason.empty()) return {};
  return cannot_write(path_, reason);
}

WriteOutcome StagedOutput::copy_in_place() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) return failure_from_errno(path_);
  buffer_.resize(kStreamBuffer);
  const Pieces pieces = [this](std::string& reason) {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) reason = std::strerror(errno);
      return std::span<const std::uint8_t>(buffer_.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    }
  };
  return write_in_place(path_, standard_output_, pieces);
}

bool goes_to_the_terminal(const std::string& path) {
  if (is_standard_output(path)) return true;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  constexpr unsigned kControllingTerminalMajor = 5;  // /dev/tty: whichever terminal is ours
  if (major(info.st_rdev) == kControllingTerminalMajor && minor(info.st_rdev) == 0) return true;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat stream {};
    if (::isatty(fd) != 0 && ::fstat(fd, &stream) == 0 && stream.st_rdev == info.st_rdev) {
      return true;
    }
  }
  return false;
}

std::variant<OutputStream, std::string> OutputStream::open(const std::string& path,
                                                           EarlierFile earlier) {
  if (is_standard_output(path)) return OutputStream(path, STDOUT_FILENO, false);
  const auto opened = [&path](int flags, mode_t mode = 0) {
    for (;;) {
      const int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NOCTTY, mode);
      if (fd >= 0 || errno != EINTR) return fd;
    }
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return std::string(std::strerror(errno));
    // Nothing there yet, or a link to where nothing is yet: the file is made at the link's
    // end, and is the stream's own until the run has started.
    const std::optional<std::string> end = end_of_links(path);
    if (!end) return std::string(std::strerror(errno));
    int fd = -1;
    for (;;) {
      fd = ::open(end->c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_CREAT | O_EXCL, 0666);
      if (fd >= 0 || errno != EINTR) break;
    }
    if (fd < 0) return std::string(std::strerror(errno));
    OutputStream stream(path, fd, true);
    stream.made_ = *end;
    return stream;
  }
  if (S_ISDIR(info.st_mode)) {
    return std::string(std::strerror(earlier == EarlierFile::Refused ? EEXIST : EISDIR));
  }
  if (S_ISREG(info.st_mode)) {
    if (earlier == EarlierFile::Refused) return std::string(std::strerror(EEXIST));
    const int fd = opened(0);
    if (fd < 0) return std::string(std::strerror(errno));
    OutputStream stream(path, fd, true);
    stream.earlier_ = stream.regular_;
    return stream;
  }
  // A device, a FIFO or a socket, as it stands; never blocked, so that a wait for its reader
  // gives way to a signal that ends the program.
  const int fd = opened(O_NONBLOCK);
  if (fd < 0 && errno == ENXIO && S_ISFIFO(info.st_mode)) {
    return std::string("no one reads the FIFO yet (start its reader first)");
  }
  if (fd < 0) return std::string(std::strerror(errno));
  return OutputStream(path, fd, true);
}

OutputStream::OutputStream(std::string path, int fd, bool owned)
    : path_(std::move(path)), fd_(fd), owned_(owned) {
  struct stat info {};
  regular_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

OutputStream::OutputStream(OutputStream&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      owned_(other.owned_),
      regular_(other.regular_),
      earlier_(other.earlier_),
      in_run_(other.in_run_),
      made_(std::exchange(other.made_, {})),
      failure_(std::move(other.failure_)) {}

OutputStream::~OutputStream() {
  if (owned_ && fd_ >= 0) ::close(fd_);
  discard();  // a file made for a run that never started, dropped on the way (out of memory)
}

void OutputStream::start() {
  in_run_ = true;
  made_.clear();  // the run's own now
  if (!earlier_ || !failure_.empty()) return;
  earlier_ = false;
  if (::ftruncate(fd_, 0) != 0) fail(std::strerror(errno));
}

void OutputStream::discard() {
  if (!made_.empty()) ::unlink(made_.c_str());
  made_.clear();
}

bool OutputStream::fail(const std::string& reason) {
  if (failure_.empty()) failure_ = cannot_write(path_, reason).error;
  return false;
}

bool OutputStream::write(std::span<const std::uint8_t> bytes) {
  if (!failure_.empty() || fd_ < 0) return false;
  const off_t start = regular_ ? ::lseek(fd_, 0, SEEK_CUR) : -1;
  std::size_t sent = 0;
  std::string reason;
  // Standard output is shared with whoever started the program: its blocking mode stays, and
  // a piece goes once poll says there is room for it.
  const bool shared = !owned_ && !regular_;
  std::optional<EndingSignalWatch> watch;
  while (sent < bytes.size() && reason.empty()) {
    const std::size_t left = bytes.size() - sent;
    if (shared) {
      if (!watch) watch.emplace();
      if (const int signal = watch->wait_for(fd_, -1)) {
        reason = cut_short(signal);
        if (!in_run_) EndingSignalWatch::take(signal);
        break;
      }
    }
    const ssize_t n =
        ::write(fd_, bytes.data() + sent, shared ? std::min<std::size_t>(left, PIPE_BUF) : left);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      if (!watch) watch.emplace();
      reason = watch->failure();
      if (const int signal = reason.empty() ? watch->wait_for(fd_, -1) : 0) {
        reason = cut_short(signal);
        if (!in_run_) EndingSignalWatch::take(signal);
      }
    } else if (n == 0) {
      reason = std::strerror(EIO);
    } else if (errno != EINTR) {
      reason = std::strerror(errno);
    }
  }
  if (reason.empty()) return true;
  if (regular_ && start >= 0 && sent > 0) {
    // What went in of this write, back to its last whole line.
    const std::span<const std::uint8_t> in = bytes.first(sent);
    const auto newline = std::find(in.rbegin(), in.rend(), std::uint8_t{'\n'});
    const auto whole = static_cast<off_t>(in.rend() - newline);
    if (::ftruncate(fd_, start + whole) == 0) ::lseek(fd_, start + whole, SEEK_SET);
  }
  return fail(reason);
}

bool OutputStream::write(const std::string& text) {
  return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace panel
