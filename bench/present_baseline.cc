// The yardstick for the window's cost while firing: a window of the same size on the same
// path that presents 18.2 whole new frames a second, and nothing else. On the gpu path it
// uploads a texture of the picture's size (the screen enlarges it) or of the window's; on the
// surface path it fills SDL's window surface and sends all of it. Prints what it drew with.
#include <SDL.h>
#include <SDL_opengl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: %s WIDTH HEIGHT TEXTURE_WIDTH TEXTURE_HEIGHT SECONDS gpu|surface\n",
                 argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int texture_width = std::atoi(argv[3]);
  const int texture_height = std::atoi(argv[4]);
  const int seconds = std::atoi(argv[5]);
  const bool surface = std::string_view(argv[6]) == "surface";
  if (surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("present-baseline", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, 0);
  const auto period = std::chrono::microseconds(54925);
  if (surface) {
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (screen == nullptr) return 1;
    std::fprintf(stderr, "window surface %s\n", SDL_GetPixelFormatName(screen->format->format));
    auto next = std::chrono::steady_clock::now();
    const auto end = next + std::chrono::seconds(seconds);
    std::uint32_t frame = 0;
    while (next < end) {
      SDL_LockSurface(screen);
      for (int y = 0; y < screen->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(screen->pixels) +
                                                     y * screen->pitch);
        for (int x = 0; x < screen->w; ++x) row[x] = (++frame & 64) ? 0xFFFFFFFFu : 0xFF000000u;
      }
      SDL_UnlockSurface(screen);
      SDL_UpdateWindowSurface(window);
      SDL_Event event;
      while (SDL_PollEvent(&event) != 0) {
      }
      next += period;
      std::this_thread::sleep_until(next);
    }
    SDL_Quit();
    return 0;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                        texture_width, texture_height);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const char* gl = nullptr;
  if (SDL_GL_GetCurrentContext() != nullptr) {
    using GetString = const GLubyte* (*)(GLenum);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string != nullptr) gl = reinterpret_cast<const char*>(get_string(GL_RENDERER));
  }
  std::fprintf(stderr, "renderer %s%s%s\n", info.name, gl ? ", GL " : "", gl ? gl : "");

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(texture_width) *
                                    static_cast<std::size_t>(texture_height));
  auto next = std::chrono::steady_clock::now();
  const auto end = next + std::chrono::seconds(seconds);
  std::uint32_t frame = 0;
  while (next < end) {
    for (std::uint32_t& p : pixels) p = (++frame & 64) ? 0xFFFFFFFFu : 0xFF000000u;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), texture_width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    next += period;
    std::this_thread::sleep_until(next);
  }
  SDL_Quit();
  return 0;
}
