#include "platform/snapshot/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace panel {
namespace {

// Beside the target, so the rename stays within one file system; hidden, and named after the
// target, so a file left by a killed run says where it came from.
std::string temporary_template(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  constexpr std::size_t kNameRoom = 200;  // leaves the suffix room within a name's 255 bytes
  return directory + "." + name.substr(0, kNameRoom) + ".tmp-XXXXXX";
}

WriteOutcome failure(const std::string& path, const std::string& reason) {
  return {"cannot write " + path + ": " + reason};
}

WriteOutcome failure_from_errno(const std::string& path) {
  return failure(path, std::strerror(errno));
}

// mkstemp creates the file for its owner alone; the output gets the usual rights of a new file.
void give_usual_mode(int fd) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

}  // namespace

WriteOutcome replace_file(const std::string& path, const FillFile& fill) {
  std::string temporary = temporary_template(path);
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return failure_from_errno(path);
  give_usual_mode(fd);

  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    WriteOutcome outcome = failure_from_errno(path);  // before close and unlink touch errno
    ::close(fd);
    ::unlink(temporary.c_str());
    return outcome;
  }

  std::string reason = fill(file);
  if (reason.empty() && std::fflush(file) != 0) reason = std::strerror(errno);
  const bool closed = std::fclose(file) == 0;
  if (reason.empty() && !closed) reason = std::strerror(errno);
  if (reason.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
    reason = std::strerror(errno);
  }
  if (reason.empty()) return {};
  ::unlink(temporary.c_str());
  return failure(path, reason);
}

}  // namespace panel
