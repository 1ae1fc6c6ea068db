// The yardstick for key to photon: a plain SDL window that answers each key by filling a
// rectangle in the other colour and presenting, on the gpu path (SDL's renderer) or the
// surface path (SDL's window surface), waiting for events in SDL_WaitEvent. Says on stderr the
// refresh SDL reports, which bounds what a present may wait for.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT gpu|surface\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const bool surface = std::string_view(argv[3]) == "surface";
  if (surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("key-baseline", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (window == nullptr) return 1;
  SDL_DisplayMode mode{};
  SDL_GetCurrentDisplayMode(0, &mode);
  std::fprintf(stderr, "refresh %d Hz\n", mode.refresh_rate);

  SDL_Renderer* renderer = nullptr;
  SDL_Surface* screen = nullptr;
  if (surface) {
    screen = SDL_GetWindowSurface(window);
    if (screen == nullptr) return 1;
  } else {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return 1;
  }
  const SDL_Rect box{width / 8, height / 4, width / 2, height / 8};
  bool lit = true;
  const auto draw = [&] {
    const Uint8 level = lit ? 255 : 64;
    if (surface) {
      SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
      SDL_FillRect(screen, &box, SDL_MapRGB(screen->format, level, level, level));
      SDL_UpdateWindowSurface(window);
    } else {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_SetRenderDrawColor(renderer, level, level, level, 255);
      SDL_RenderFillRect(renderer, &box);
      SDL_RenderPresent(renderer);
    }
  };
  draw();
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) draw();
    if (event.type == SDL_KEYDOWN) {
      lit = !lit;
      draw();
    }
  }
  SDL_Quit();
  return 0;
}
