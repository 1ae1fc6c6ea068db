// The one way an output of the run reaches its target, whatever the target is:
//   - a regular file, or none yet: replaced whole. The bytes go to a temporary file beside it,
//     which is renamed over it once written and closed; an earlier file keeps its mode and,
//     where the rights allow, its owner. A second hard link to it keeps the old content.
//   - a symbolic link: followed, and the file it leads to is replaced as above.
//   - "-" or /dev/stdout: standard output, written where it stands.
//   - a character device, a FIFO, a socket: written in place, as it is. Such a write can wait
//     for ever (a FIFO nobody reads), so it gives up when a signal that ends the program is
//     held (see EndingSignalsHeld), and says it was cut short.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/writing/write_outcome.h"

namespace panel {

WriteOutcome write_output(const std::string& path, std::span<const std::uint8_t> bytes);

// Whether two output paths end at one file: the same device and inode, or, for a file not
// there yet, the same place once links and the folders on the way are resolved.
bool same_output(const std::string& a, const std::string& b);

// An output written as the run goes, a line at a time, to the same kinds of target: a regular
// file is made anew and written in place, so that it can be followed while the run lasts;
// standard output, a device, a FIFO or a socket as it stands (a FIFO is opened once a reader
// has it open). Each write goes out whole before it returns, so a pipe sees every line at once.
class OutputStream {
 public:
  static std::variant<OutputStream, std::string> open(const std::string& path);
  OutputStream(OutputStream&& other) noexcept;
  OutputStream& operator=(OutputStream&&) = delete;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  ~OutputStream();

  // False once a write has failed; later writes then do nothing. A reader that has gone away
  // is a failure (SIGPIPE must be ignored).
  bool write(std::span<const std::uint8_t> bytes);
  bool write(const std::string& text);
  // "cannot write PATH: REASON" for the first write that failed; empty while all went in.
  const std::string& failure() const { return failure_; }

 private:
  OutputStream(std::string path, int fd, bool owned)
      : path_(std::move(path)), fd_(fd), owned_(owned) {}

  std::string path_;
  int fd_;
  bool owned_;
  std::string failure_;
};

// An output made as the run goes, which ends where write_output would put it: the bytes go to
// a file of the program's own while they come, so that no more of them than a buffer is in
// memory, and at finish that file takes the target's place (a regular file, or none yet) or is
// copied to it (standard output, a device, a FIFO). Nothing of it is left when it is dropped
// unfinished, or when the program is killed, where the system has files without a name.
class StagedOutput {
 public:
  // Never fails here: a target that cannot be written is said by failure() and by finish().
  explicit StagedOutput(std::string path);
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // False once a write failed; later bytes are dropped.
  bool write(std::span<const std::uint8_t> bytes);
  // Puts the output in place; once.
  WriteOutcome finish();
  // The first failure, "cannot write PATH: REASON"; empty while all is well.
  const std::string& failure() const { return failure_; }

 private:
  void open_beside_target();
  void open_scratch();
  bool flush();
  bool fail(int error);
  std::string give_name();
  WriteOutcome replace();
  WriteOutcome copy_in_place();

  std::string path_;       // as the user named it
  std::string target_;     // the regular file replaced, links followed; empty: in place
  std::string temporary_;  // the named temporary file; empty while it has no name
  bool standard_output_ = false;
  bool finished_ = false;
  int fd_ = -1;
  std::vector<std::uint8_t> buffer_;
  std::string failure_;
};

}  // namespace panel
