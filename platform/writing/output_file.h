// The one way an output of the run reaches its target, whatever the target is:
//   - a regular file, or none yet: replaced whole. The bytes go to a temporary file beside it,
//     which is renamed over it once written and closed; an earlier file keeps its mode and,
//     where the rights allow, its owner. A second hard link to it keeps the old content.
//   - a symbolic link: followed, and the file it leads to is replaced as above.
//   - "-" or /dev/stdout: standard output, written where it stands.
//   - a character device, a FIFO, a socket: written in place, as it is. Such a write can wait
//     for ever (a FIFO nobody reads), so it gives up when a signal that ends the program
//     comes, and says it was cut short; the signal is held meanwhile, and acts once the
//     outputs are in place (see EndingSignalsHeld).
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

// Whether path leads where a terminal run draws: standard output ("-", /dev/stdout),
// /dev/tty, or the terminal on standard input or output by any name of its device.
bool goes_to_the_terminal(const std::string& path);

// What a stream does with a regular file already at its path.
enum class EarlierFile : std::uint8_t {
  Replaced,  // emptied once the run has started
  Refused,   // kept: the stream is not opened ("File exists")
};

// An output written as the run goes, a line at a time, to the same kinds of target: a regular
// file is written in place, so that it can be followed while the run lasts; standard output,
// a device, a FIFO or a socket as it stands. Each write goes out whole before it returns, so a
// pipe sees every line at once, or not at all: a regular file is cut back to its last whole
// line when a write fails part way. A wait for a reader (a pipe that is full) gives up when a
// signal that ends the program comes. During the run the signal then acts as it would have
// (in the window and the terminal, the run ends with its other outputs); before the run has
// started or once it is over there is no run for it to end, and it is taken as said.
class OutputStream {
 public:
  // Opens the target now, so that one that cannot be written is said before the run, and
  // changes nothing of it yet: an earlier file is emptied by start(), and a file made here is
  // taken away by discard(). A FIFO is taken only with its reader there, as the wait for one
  // could last for ever. When it cannot be opened: the reason alone, "No such file or
  // directory".
  static std::variant<OutputStream, std::string> open(const std::string& path,
                                                      EarlierFile earlier = EarlierFile::Replaced);
  OutputStream(OutputStream&& other) noexcept;
  OutputStream& operator=(OutputStream&&) = delete;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  ~OutputStream();

  // The run has started: an earlier file is emptied, to be written anew.
  void start();
  // The run is over: what is written now is its last.
  void run_over() { in_run_ = false; }
  // The run never started: a file that open made is taken away, an earlier one left as it was.
  // A stream dropped before the run has started does the same.
  void discard();
  // Whether start() empties a file that was there before: what it held stays until then.
  bool replaces_earlier() const { return earlier_; }

  // False once a write has failed; later writes then do nothing. A reader that has gone away
  // is a failure (SIGPIPE must be ignored).
  bool write(std::span<const std::uint8_t> bytes);
  bool write(const std::string& text);
  // "cannot write PATH: REASON" for the first write that failed; empty while all went in.
  const std::string& failure() const { return failure_; }

 private:
  OutputStream(std::string path, int fd, bool owned);
  bool fail(const std::string& reason);

  std::string path_;
  int fd_;
  bool owned_;
  bool regular_ = false;  // a regular file: cut back to its last whole line on a failed write
  bool earlier_ = false;  // a regular file that was there, emptied at the start
  bool in_run_ = false;   // between start and run_over
  std::string made_;      // the file open made, where the links end; empty when none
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
  // For an output that has failed: what was written goes, and the room it held on the disk
  // with it, so that the other outputs have it; later bytes are dropped, and finish says why.
  void drop(const std::string& why);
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
