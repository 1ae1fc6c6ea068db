/*
 * Turns pixels into an 8-bit PNG and hands the encoded bytes to write_output. The public functions
 * differ in how they fill one packed buffer, row after row with no padding: flat from the screen
 * view, painted into a frame, or unpacked from ready colour words. They then meet in
 * write_png_pixels, which encodes with libpng's simplified API. When encoding fails, write_output
 * is never called, so nothing at the path changes.
 */
#include "platform/writing/png_screenshot.h"

#include <png.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/frame/frame_geometry.h"
#include "platform/frame/frame_painter.h"
#include "platform/frame/picture_rows.h"
#include "platform/writing/output_file.h"

namespace panel {
namespace {

constexpr std::uint8_t kDark = 0;

// One pixel's bytes, lit or dark, in the file's format: one gray byte, or red, green, blue.
std::vector<std::uint8_t> image_pixels(const ScreenView& view, std::span<const std::uint8_t> lit) {
  // The length of lit sets the layout: one byte makes gray, three make RGB. It must agree with the
  // white flag later given to write_png_pixels.
  const std::size_t channels = lit.size();
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height) *
                 channels);
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      if (view.pixel(x, y)) {
        pixels.insert(pixels.end(), lit.begin(), lit.end());
      } else {
        // A dark pixel takes as many bytes as a lit one, so that each row keeps width * channels
        // bytes.
        pixels.insert(pixels.end(), channels, kDark);
      }
    }
  }
  return pixels;
}

// The frame as the window paints it, in the file's format: the red channel of a white
// phosphor's words as gray, or red, green and blue.
std::vector<std::uint8_t> framed_pixels(const ScreenView& part, Size frame, Phosphor phosphor) {
  const FramePainter painter(part, frame, frame);
  const bool white = phosphor == Phosphor::White;
  std::vector<std::uint32_t> row(static_cast<std::size_t>(frame.w));
  std::vector<std::uint8_t> pixels;
  pixels.reserve(row.size() * static_cast<std::size_t>(frame.h) * (white ? 1 : 3));
  for (int r = 0; r < frame.h; ++r) {
    painter.paint_row(r, argb(lit_color(phosphor)), row);
    for (const std::uint32_t word : row) {
      // The shift and the narrowing cast leave red alone and cut off alpha: 0xFF40A0C0 gives 0x40,
      // then 0xA0 and 0xC0 for a coloured phosphor.
      pixels.push_back(static_cast<std::uint8_t>(word >> 16));
      if (white) continue;
      pixels.push_back(static_cast<std::uint8_t>(word >> 8));
      pixels.push_back(static_cast<std::uint8_t>(word));
    }
  }
  return pixels;
}

WriteOutcome write_png_pixels(const std::vector<std::uint8_t>& pixels, Size extent, bool white,
                              const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(extent.w);
  image.height = static_cast<png_uint_32>(extent.h);
  image.format = white ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  // Worked out from the format and width set above, so it must come after them: a width of 640
  // gives 640 for gray and 1920 for RGB, as the unpadded rows have it.
  const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  // Encoded whole in memory first, so that the file is written in one go like the dump.
  png_alloc_size_t size = 0;
  std::vector<std::uint8_t> encoded;
  // With no memory to write to, this first call only reports in size how much room the encoding
  // needs.
  bool ok =
      png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, nullptr) != 0;
  if (ok) {
    encoded.resize(size);
    ok = png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), stride,
                                   nullptr) != 0;
    // The second call leaves in size the bytes it really wrote; cutting the buffer to that keeps
    // unused room out of the file.
    encoded.resize(size);
  }
  const std::string reason = ok ? "" : image.message;
  png_image_free(&image);
  if (!ok) return {"cannot write " + path + ": " + reason};
  return write_output(path, encoded);
}

}  // namespace

WriteOutcome write_png_screenshot(const ScreenView& view, const std::string& path) {
  return write_png_screenshot(view, path, Phosphor::White);
}

WriteOutcome write_png_screenshot(const ScreenView& view, const std::string& path,
                                  Phosphor phosphor) {
  const Rgb glow = lit_color(phosphor);
  // White stays a grayscale file, byte for byte what it always was.
  const std::array<std::uint8_t, 1> gray{255};
  const std::array<std::uint8_t, 3> rgb{glow.r, glow.g, glow.b};
  const bool white = phosphor == Phosphor::White;
  // The one flag picks both the bytes per pixel and the PNG format, so that the two agree.
  return write_png_pixels(white ? image_pixels(view, gray) : image_pixels(view, rgb),
                          {view.width, view.height}, white, path);
}

WriteOutcome write_png_screenshot(const ScreenView& whole, const std::string& path,
                                  Phosphor phosphor, ShotFraming framing) {
  // The default framing goes round the painter: one display pixel makes one image pixel, with no
  // blending.
  if (framing == ShotFraming{}) return write_png_screenshot(whole, path, phosphor);
  const ScreenView part = shown_part(whole, framing.view);
  // The frame is sized from the whole screen, not from part; the file takes the frame's size.
  const Size frame = shown_frame({whole.width, whole.height}, framing.aspect, framing.view);
  return write_png_pixels(framed_pixels(part, frame, phosphor), frame, phosphor == Phosphor::White,
                          path);
}

WriteOutcome write_png_rgb(int width, int height, std::span<const std::uint32_t> argb,
                           const std::string& path) {
  std::vector<std::uint8_t> pixels;
  // argb must hold width * height words, since libpng reads that many pixels from the buffer built
  // here.
  pixels.reserve(argb.size() * 3);
  for (const std::uint32_t word : argb) {
    pixels.push_back(static_cast<std::uint8_t>(word >> 16));
    pixels.push_back(static_cast<std::uint8_t>(word >> 8));
    pixels.push_back(static_cast<std::uint8_t>(word));
  }
  return write_png_pixels(pixels, {width, height}, false, path);
}

}  // namespace panel
