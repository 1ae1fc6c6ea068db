#include "apps/launcher/keys_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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
  std::string text;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, got);
  if (std::ferror(file.get())) return cannot_read();

  auto parsed = parse_key_script(text);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
    return "--keys-file " + path + ": " + describe(*error);
  }
  return std::move(std::get<KeyScript>(parsed));
}

}  // namespace panel
