#include "tests/terminal/parts/image_decoders.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace panel::testing {
namespace {

std::vector<std::uint8_t> base64(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '+') v = 62;
    if (c == '/') v = 63;
    if (v < 0) continue;  // padding
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  return out;
}

std::map<std::string, int> keys_of(std::string_view control) {
  std::map<std::string, int> keys;
  while (!control.empty()) {
    const std::size_t comma = control.find(',');
    const std::string_view pair = control.substr(0, comma);
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos) {
      const std::string value(pair.substr(eq + 1));
      keys[std::string(pair.substr(0, eq))] =
          std::isdigit(static_cast<unsigned char>(value[0])) ? std::atoi(value.c_str()) : value[0];
    }
    if (comma == std::string_view::npos) break;
    control.remove_prefix(comma + 1);
  }
  return keys;
}

}  // namespace

DecodedImage decode_kitty(std::string_view bytes) {
  DecodedImage image;
  std::vector<std::uint8_t> rgba;  // each chunk is base64 of its own
  bool started = false;
  int format = 32;
  bool compressed = false;
  for (std::size_t at = bytes.find("\x1b_G"); at != std::string_view::npos;
       at = bytes.find("\x1b_G", at)) {
    const std::size_t end = bytes.find("\x1b\\", at);
    if (end == std::string_view::npos) {
      image.problem = "an APC without its end";
      return image;
    }
    const std::string_view command = bytes.substr(at + 3, end - at - 3);
    at = end + 2;
    const std::size_t semicolon = command.find(';');
    const std::map<std::string, int> keys = keys_of(command.substr(0, semicolon));
    if (!started) {
      if (!keys.contains("a") || keys.at("a") != 'T') continue;  // deletions before the image
      format = keys.contains("f") ? keys.at("f") : 32;
      if (format != 32 && format != 24 && format != 100) {
        image.problem = "neither RGBA nor RGB nor PNG";
        return image;
      }
      compressed = keys.contains("o");
      if (compressed && keys.at("o") != 'z') {
        image.problem = "compressed, but not with zlib";
        return image;
      }
      image.width = keys.contains("s") ? keys.at("s") : 0;
      image.height = keys.contains("v") ? keys.at("v") : 0;
      image.columns = keys.contains("c") ? keys.at("c") : 0;
      image.rows = keys.contains("r") ? keys.at("r") : 0;
      started = true;
    }
    if (semicolon != std::string_view::npos) {
      const std::vector<std::uint8_t> chunk = base64(command.substr(semicolon + 1));
      rgba.insert(rgba.end(), chunk.begin(), chunk.end());
    }
    if ((!keys.contains("m") || keys.at("m") == 0) && format == 100) {
      png_image png{};
      png.version = PNG_IMAGE_VERSION;
      if (png_image_begin_read_from_memory(&png, rgba.data(), rgba.size()) == 0) {
        image.problem = std::string("not a PNG: ") + png.message;
        return image;
      }
      png.format = PNG_FORMAT_RGB;
      std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
      if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        image.problem = std::string("a PNG libpng cannot read: ") + png.message;
        png_image_free(&png);
        return image;
      }
      image.width = static_cast<int>(png.width);
      image.height = static_cast<int>(png.height);
      for (std::size_t p = 0; p + 2 < pixels.size(); p += 3) {
        image.rgb.push_back(std::uint32_t{pixels[p]} << 16 | std::uint32_t{pixels[p + 1]} << 8 |
                            pixels[p + 2]);
      }
      return image;
    }
    if (!keys.contains("m") || keys.at("m") == 0) {
      const std::size_t pixels =
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
      const std::size_t step = format == 32 ? 4 : 3;
      if (compressed) {
        std::vector<std::uint8_t> inflated(step * pixels + 1);  // a byte more shows a longer one
        uLongf size = inflated.size();
        if (uncompress(inflated.data(), &size, rgba.data(), static_cast<uLong>(rgba.size())) !=
            Z_OK) {
          image.problem = "a payload zlib cannot inflate";
          return image;
        }
        inflated.resize(size);
        rgba = std::move(inflated);
      }
      if (rgba.size() != step * pixels) {
        image.problem = "payload of " + std::to_string(rgba.size()) + " bytes for " +
                        std::to_string(image.width) + " x " + std::to_string(image.height);
        return image;
      }
      for (std::size_t p = 0; p < pixels; ++p) {
        image.rgb.push_back(std::uint32_t{rgba[step * p]} << 16 |
                            std::uint32_t{rgba[step * p + 1]} << 8 | rgba[step * p + 2]);
      }
      return image;
    }
  }
  image.problem = started ? "the last chunk never came" : "no image";
  return image;
}

namespace {

// The cell of the cursor moved to by the CSI row ; column H at move, if it is one.
bool cursor_move(std::string_view bytes, std::size_t move, int& column, int& row) {
  int r = 0, c = 0;
  char final = 0;
  if (std::sscanf(std::string(bytes.substr(move, 24)).c_str(), "\x1b[%d;%d%c", &r, &c, &final) ==
          3 &&
      final == 'H') {
    row = r - 1;
    column = c - 1;
    return true;
  }
  return false;
}

}  // namespace

std::vector<PlacedImage> decode_kitty_all(std::string_view bytes) {
  std::vector<PlacedImage> placed;
  int column = 0, row = 0;
  std::size_t image_start = std::string_view::npos;  // of the image being sent
  std::size_t at = 0;
  for (;;) {
    const std::size_t move = bytes.find("\x1b[", at);
    const std::size_t apc = bytes.find("\x1b_G", at);
    if (apc == std::string_view::npos) break;
    if (move != std::string_view::npos && move < apc) {
      cursor_move(bytes, move, column, row);
      at = move + 2;
      continue;
    }
    const std::size_t end = bytes.find("\x1b\\", apc);
    if (end == std::string_view::npos) break;
    const std::string_view command = bytes.substr(apc + 3, end - apc - 3);
    const std::string_view control = command.substr(0, command.find(';'));
    at = end + 2;
    if (image_start == std::string_view::npos) {
      if (control.find("a=T") == std::string_view::npos) continue;
      image_start = apc;
    }
    if (control.find("m=1") == std::string_view::npos) {
      placed.push_back({decode_kitty(bytes.substr(image_start, at - image_start)), column, row});
      image_start = std::string_view::npos;
    }
  }
  return placed;
}

std::vector<PlacedImage> decode_sixel_all(std::string_view bytes) {
  std::vector<PlacedImage> placed;
  int column = 0, row = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t move = bytes.find("\x1b[", at);
    const std::size_t dcs = bytes.find("\x1bP", at);
    if (dcs == std::string_view::npos) break;
    if (move != std::string_view::npos && move < dcs) {
      cursor_move(bytes, move, column, row);
      at = move + 2;
      continue;
    }
    const std::size_t end = bytes.find("\x1b\\", dcs);
    if (end == std::string_view::npos) break;
    at = end + 2;
    placed.push_back({decode_sixel(bytes.substr(dcs, at - dcs)), column, row});
  }
  return placed;
}

DecodedImage decode_sixel(std::string_view bytes) {
  DecodedImage image;
  const std::size_t start = bytes.find("\x1bP");
  const std::size_t q = bytes.find('q', start == std::string_view::npos ? 0 : start);
  const std::size_t end = bytes.find("\x1b\\", q == std::string_view::npos ? 0 : q);
  if (start == std::string_view::npos || q == std::string_view::npos ||
      end == std::string_view::npos) {
    image.problem = "no whole DCS";
    return image;
  }
  std::string_view data = bytes.substr(q + 1, end - q - 1);
  const auto number = [&]() {
    int n = 0;
    while (!data.empty() && data[0] >= '0' && data[0] <= '9') {
      n = n * 10 + (data[0] - '0');
      data.remove_prefix(1);
    }
    return n;
  };
  // P1 ; P2 ; P3 before the q: P2 says what shows where no sixel draws.
  int background = 0;
  {
    std::string_view parameters = bytes.substr(start + 2, q - start - 2);
    const std::size_t semicolon = parameters.find(';');
    if (semicolon != std::string_view::npos) {
      background = std::atoi(std::string(parameters.substr(semicolon + 1)).c_str());
    }
  }
  std::map<int, std::uint32_t> palette;
  std::vector<bool> drawn;
  std::uint32_t colour = 0;
  int x = 0, band = 0;
  bool any_sixel = false;
  const auto paint = [&](int at_x, int bits) {
    any_sixel = true;
    for (int k = 0; k < 6; ++k) {
      const int y = band * 6 + k;
      if ((bits >> k & 1) == 0 || at_x >= image.width || y >= image.height) continue;
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(at_x);
      image.rgb[at] = colour;
      drawn[at] = true;
    }
  };
  while (!data.empty()) {
    const char c = data[0];
    data.remove_prefix(1);
    if (c == '"') {
      number();
      data.remove_prefix(1);
      number();
      data.remove_prefix(1);
      image.width = number();
      data.remove_prefix(1);
      image.height = number();
      const std::size_t pixels =
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
      image.rgb.assign(pixels, 0);
      drawn.assign(pixels, false);
    } else if (c == '#') {
      const int index = number();
      if (!data.empty() && data[0] == ';') {
        std::array<int, 4> v{};
        for (int& part : v) {
          data.remove_prefix(1);
          part = number();
        }
        const auto byte = [](int percent) {
          return static_cast<std::uint32_t>((percent * 255 + 50) / 100);
        };
        palette[index] = byte(v[1]) << 16 | byte(v[2]) << 8 | byte(v[3]);
      }
      colour = palette[index];
    } else if (c == '!') {
      const int repeat = number();
      const int bits = data.empty() ? 0 : data[0] - '?';
      data.remove_prefix(1);
      for (int k = 0; k < repeat; ++k) paint(x++, bits);
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c >= '?' && c <= '~') {
      paint(x++, c - '?');
    }
  }
  image.colours = static_cast<int>(palette.size());
  if (image.width == 0) {
    image.problem = "no raster attributes";
    return image;
  }
  if (!any_sixel) {
    image.problem = "no sixel at all, of which xterm paints nothing";
    return image;
  }
  const std::uint32_t unpainted =
      background == 1 ? kTransparent : (palette.contains(0) ? palette.at(0) : 0);
  for (std::size_t at = 0; at < image.rgb.size(); ++at) {
    if (!drawn[at]) image.rgb[at] = unpainted;
  }
  return image;
}

}  // namespace panel::testing
