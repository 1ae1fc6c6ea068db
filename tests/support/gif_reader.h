// Reads an animated GIF back with giflib's own reader, as a viewer plays it: every frame drawn
// over the one before within its box (no frame is taken away), its see-through pixels leaving
// the one before as it was, each with its delay.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace panel::testing {

struct GifColor {
  std::uint8_t r, g, b;
  bool operator==(const GifColor&) const = default;
};

struct GifFrame {
  std::vector<GifColor> pixels;  // the whole screen after this frame, row after row
  int delay = 0;                 // hundredths of a second
  int disposal = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the box the frame draws in
  int see_through = -1;                          // its see-through index; -1 for none
};

struct GifMovieRead {
  bool read = false;
  std::string error;
  int width = 0;
  int height = 0;
  bool loops = false;  // carries the application block that plays it over and over
  std::vector<GifFrame> frames;
};

inline GifMovieRead read_gif(const std::string& path) {
  GifMovieRead result;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    result.error = GifErrorString(code);
    return result;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    result.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return result;
  }
  result.width = gif->SWidth;
  result.height = gif->SHeight;
  std::vector<GifColor> screen(static_cast<std::size_t>(result.width * result.height));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
        result.loops = true;
      }
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& at = image.ImageDesc;
    if (at.Left < 0 || at.Top < 0 || at.Left + at.Width > result.width ||
        at.Top + at.Height > result.height) {
      result.error = "frame " + std::to_string(i) + " lies outside the screen";
      DGifCloseFile(gif, &code);
      return result;
    }
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        const int index = image.RasterBits[y * at.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType& c = map->Colors[index];
        screen[static_cast<std::size_t>((at.Top + y) * result.width + at.Left + x)] = {
            c.Red, c.Green, c.Blue};
      }
    }
    result.frames.push_back({screen, control.DelayTime, control.DisposalMode, at.Left, at.Top,
                             at.Width, at.Height, control.TransparentColor});
  }
  DGifCloseFile(gif, &code);
  result.read = true;
  return result;
}

// How many frames a GIF holds, counted without decoding them (a long movie would not fit in
// memory as whole screens); -1 where it cannot be read.
inline int count_gif_frames(const std::string& path) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) return -1;
  int frames = 0;
  bool ok = true;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  while (ok && type != TERMINATE_RECORD_TYPE) {
    GifByteType* block = nullptr;
    ok = DGifGetRecordType(gif, &type) != GIF_ERROR;
    if (ok && type == IMAGE_DESC_RECORD_TYPE) {
      int code_size = 0;
      ok = DGifGetImageDesc(gif) != GIF_ERROR && DGifGetCode(gif, &code_size, &block) != GIF_ERROR;
      while (ok && block != nullptr) ok = DGifGetCodeNext(gif, &block) != GIF_ERROR;
      ++frames;
    } else if (ok && type == EXTENSION_RECORD_TYPE) {
      int function = 0;
      ok = DGifGetExtension(gif, &function, &block) != GIF_ERROR;
      while (ok && block != nullptr) ok = DGifGetExtensionNext(gif, &block) != GIF_ERROR;
    }
  }
  DGifCloseFile(gif, &code);
  return ok ? frames : -1;
}

}  // namespace panel::testing
