/*
 * Turns rows of bits into a PNG, the PNG into base64, and the base64 into a series of graphics
 * sequences for the terminal. Each stage appends to a string, and append_kitty_image runs them in
 * order. The bits need no conversion on the way: they are already packed as a PNG of one bit a
 * pixel wants them, and their values serve as palette indices.
 */
#include "platform/terminal/canvases/kitty_image.h"

#include <zlib.h>

#include <array>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_codes.h"

namespace panel {
namespace {

// The largest payload of one chunk that kitty takes.
constexpr std::size_t kChunkBytes = 4096;

constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// clang-format off
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::uint8_t kPngBitDepth   = 1;  // a bit a pixel,
constexpr std::uint8_t kPngPaletteType = 3;  // an index into the palette
// clang-format on

void append_u32(std::string& out, std::uint32_t v) {
  // The highest byte goes first, as PNG orders its numbers: 258 is written as 0, 0, 1, 2.
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16 & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

// A chunk: its length, type and data, and the CRC of type and data.
void append_chunk(std::string& out, std::string_view type, std::string_view data) {
  // The length covers the data alone, while the CRC below also covers the type.
  append_u32(out, static_cast<std::uint32_t>(data.size()));
  // Kept as an offset, since the appends may move the string's buffer; the pointer is taken after
  // them.
  const std::size_t from = out.size();
  out += type;
  out += data;
  const auto* crc_from = reinterpret_cast<const Bytef*>(out.data() + from);
  append_u32(out, static_cast<std::uint32_t>(
                      crc32(crc32(0, nullptr, 0), crc_from, static_cast<uInt>(out.size() - from))));
}

}  // namespace

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  // Three bytes make four characters of six bits each.
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                            std::uint32_t{bytes[i + 2]};
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i == bytes.size()) return;
  // One or two bytes are left. The missing ones count as zero bits and = fills the group up to
  // four characters: a single FF becomes /w==.
  const bool two = i + 2 == bytes.size();
  const std::uint32_t v =
      std::uint32_t{bytes[i]} << 16 | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0);
  out += kBase64[v >> 18];
  out += kBase64[(v >> 12) & 63];
  out += two ? kBase64[(v >> 6) & 63] : '=';
  out += '=';
}

void append_two_colour_png(std::string& out, const BitRows& image, Rgb lit) {
  out += kPngSignature;
  std::string header;
  append_u32(header, static_cast<std::uint32_t>(image.width));
  append_u32(header, static_cast<std::uint32_t>(image.height));
  header += static_cast<char>(kPngBitDepth);
  header += static_cast<char>(kPngPaletteType);
  header.append(3, '\0');  // deflate, the standard filters, no interlace
  append_chunk(out, "IHDR", header);
  // Entry 0 is black and entry 1 the lit colour, so a set bit shows as lit.
  const std::array<char, 6> palette{
      0, 0, 0, static_cast<char>(lit.r), static_cast<char>(lit.g), static_cast<char>(lit.b)};
  append_chunk(out, "PLTE", {palette.data(), palette.size()});

  // Each row after a filter byte of 0: the rows as they are.
  const std::size_t line = image.row_bytes + 1;
  // The vector starts out zeroed, which already sets every filter byte; the copy below begins one
  // byte further on.
  std::vector<std::uint8_t> raw(line * static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    const auto from = image.bits.begin() + static_cast<std::ptrdiff_t>(y * image.row_bytes);
    std::copy(from, from + static_cast<std::ptrdiff_t>(image.row_bytes),
              raw.begin() + static_cast<std::ptrdiff_t>(y * line + 1));
  }
  // compressBound gives the worst case, so the buffer is large enough. compress2 then puts the
  // real length in packed_size, and the resize drops the rest.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, raw.data(),
            static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION);
  packed.resize(packed_size);
  append_chunk(out, "IDAT", packed);
  append_chunk(out, "IEND", {});
}

void append_kitty_image(std::string& out, const BitRows& image, Rgb lit,
                        const KittyPlacement& placement) {
  std::string png;
  append_two_colour_png(png, image, lit);
  std::string payload;
  append_base64(payload, std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));

  const std::string_view all(payload);
  // A payload of 10000 bytes goes out as 4096, 4096 and 1808. One of exactly 8192 ends with its
  // second chunk, because >= keeps an empty third from following. 4096 is a multiple of 4, so no
  // base64 group is split.
  for (std::size_t at = 0;; at += kChunkBytes) {
    const bool last = at + kChunkBytes >= all.size();
    out += kApcGraphics;
    // The placement goes with the first chunk alone; the later ones just continue it.
    if (at == 0) {
      out += kKittyTransmitKeys;
      out += ",c=" + std::to_string(placement.columns) + ",r=" + std::to_string(placement.rows) +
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
