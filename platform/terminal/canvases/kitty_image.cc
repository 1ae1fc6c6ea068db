#include "platform/terminal/canvases/kitty_image.h"

#include <zlib.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_codes.h"

namespace panel {
namespace {

// The largest payload of one chunk that kitty takes.
constexpr std::size_t kChunkBytes = 4096;

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                            std::uint32_t{bytes[i + 2]};
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i == bytes.size()) return;
  const bool two = i + 2 == bytes.size();
  const std::uint32_t v =
      std::uint32_t{bytes[i]} << 16 | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0);
  out += kBase64[v >> 18];
  out += kBase64[(v >> 12) & 63];
  out += two ? kBase64[(v >> 6) & 63] : '=';
  out += '=';
}

void append_kitty_image(std::string& out, std::span<const std::uint8_t> rgb, int width, int height,
                        const KittyPlacement& placement) {
  uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> packed(packed_size);
  // The fastest level: the picture is runs of two colours, which any level packs to little.
  compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), Z_BEST_SPEED);
  std::string payload;
  append_base64(payload, std::span(packed.data(), packed_size));

  const std::string_view all(payload);
  for (std::size_t at = 0;; at += kChunkBytes) {
    const bool last = at + kChunkBytes >= all.size();
    out += kApcGraphics;
    if (at == 0) {
      out += kKittyTransmitKeys;
      out += ",s=" + std::to_string(width) + ",v=" + std::to_string(height) +
             ",c=" + std::to_string(placement.columns) + ",r=" + std::to_string(placement.rows) +
             ",i=" + std::to_string(placement.number);
    } else {
      out += kKittyNextChunk;
    }
    out += last ? kKittyLastChunk : kKittyMoreChunks;
    out += all.substr(at, kChunkBytes);
    out += kSt;
    if (last) return;
  }
}

}  // namespace panel
