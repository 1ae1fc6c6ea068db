#include "apps/launcher/keys_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/exit_status.h"
#include "platform/key_script/key_script.h"

namespace panel {
namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::variant<KeyScript, std::string> read_keys_file(const std::string& path) {
  const auto cannot_read = [&path] {
    return "cannot read keys file " + path + ": " + std::strerror(errno);
  };
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
  if (!file) return cannot_read();
  // One byte past the limit tells a file too large from one that just fits.
  std::string text;
  char chunk[4096];
  std::size_t got = 0;
  while (text.size() <= kMaxKeysFileBytes &&
         (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    text.append(chunk, got);
  }
  if (std::ferror(file.get())) return cannot_read();
  if (text.size() > kMaxKeysFileBytes) {
    return "keys file " + path + " is larger than " + std::to_string(kMaxKeysFileBytes >> 20) +
           " MiB, more than any script of " + std::to_string(kMaxScriptKeys) + " keys needs";
  }

  auto parsed = parse_key_script(text);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
    return "--keys-file " + path + ": " + describe(*error);
  }
  return std::move(std::get<KeyScript>(parsed));
}

}  // namespace panel
