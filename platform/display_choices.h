// The choices of how the picture is shown that the command line and the stand-ins share, each
// with its one table of names, read both ways.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace panel {

// The phosphor of the monochrome monitor: the colour a lit pixel glows in; dark is black.
enum class Phosphor : std::uint8_t { White, Green, Amber };

// How much of display memory a frontend shows.
enum class View : std::uint8_t {
  Whole,  // every row and column, 640 x 400 or 640 x 480, as the monitor showed them
  Panel,  // the drawing area, x 64 to 575 and rows 0 to 255: all that the program ever lights
};

// How the window frames the picture.
enum class Aspect : std::uint8_t {
  Monitor,  // 4:3, as a PC monitor showed every mode: 640 x 400 gets tall pixels
  Square,   // one picture pixel a square
};

// How a screenshot frames the picture. By default it is display memory itself, all of it, a
// pixel for a bit; otherwise it is the picture the window shows at one screen pixel a column:
// the part of the view, in the frame of the aspect, scaled as the window scales it.
struct ShotFraming {
  View view = View::Whole;
  Aspect aspect = Aspect::Square;
  bool operator==(const ShotFraming&) const = default;
};

// How the window puts the picture on the screen.
enum class Present : std::uint8_t {
  Auto,     // the surface where SDL's GL would only be a software rasteriser, else the GPU
  Gpu,      // SDL's renderer: a texture, scaled by the GPU
  Surface,  // SDL's window surface, only the rows under changed picture rows sent again
};

// How the window and the page show the picture; only the showing differs, display memory and
// every exact output are the same either way.
enum class Look : std::uint8_t {
  Flat,  // pixel-exact: the phosphor's colour on black
  Crt,   // as the tube showed it: persistence, glow and scan lines
};

// How the terminal shows the picture.
// Text and Lines show what the screen says, read back from display memory, rather than its
// pixels: the panel laid out in characters, and plain sentences for screen readers.
enum class Graphics : std::uint8_t { Auto, Braille, Symbols, Kitty, Sixel, Text, Lines };

template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};

// clang-format off
inline constexpr std::array<Named<Phosphor>, 3> kPhosphorNames{{
  {"white", Phosphor::White},
  {"green", Phosphor::Green},
  {"amber", Phosphor::Amber},
}};
inline constexpr std::array<Named<View>, 2> kViewNames{{
  {"whole", View::Whole},
  {"panel", View::Panel},
}};
inline constexpr std::array<Named<Aspect>, 2> kAspectNames{{
  {"4:3",    Aspect::Monitor},
  {"square", Aspect::Square},
}};
inline constexpr std::array<Named<Present>, 3> kPresentNames{{
  {"auto",    Present::Auto},
  {"gpu",     Present::Gpu},
  {"surface", Present::Surface},
}};
inline constexpr std::array<Named<Look>, 2> kLookNames{{
  {"flat", Look::Flat},
  {"crt",  Look::Crt},
}};
inline constexpr std::array<Named<Graphics>, 7> kGraphicsNames{{
  {"auto",    Graphics::Auto},
  {"braille", Graphics::Braille},
  {"symbols", Graphics::Symbols},
  {"kitty",   Graphics::Kitty},
  {"sixel",   Graphics::Sixel},
  {"text",    Graphics::Text},
  {"lines",   Graphics::Lines},
}};
// clang-format on

template <typename Value, std::size_t N>
constexpr std::optional<Value> value_named(const std::array<Named<Value>, N>& table,
                                           std::string_view name) {
  for (const Named<Value>& entry : table) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

template <typename Value, std::size_t N>
constexpr std::string_view name_of(const std::array<Named<Value>, N>& table, Value value) {
  for (const Named<Value>& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

// "white, green, amber": for the messages that list what may be given.
template <typename Value, std::size_t N>
std::string names_of(const std::array<Named<Value>, N>& table) {
  std::string names;
  for (const Named<Value>& entry : table) {
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  }
  return names;
}

}  // namespace panel
