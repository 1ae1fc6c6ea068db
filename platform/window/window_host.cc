#include "platform/window/window_host.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/exit_status.h"
#include "platform/run_ended.h"
#include "platform/snapshot/png_screenshot.h"
#include "platform/window/display_watch.h"
#include "platform/window/key_map.h"

namespace panel {
namespace {

constexpr auto kDefaultRefresh = std::chrono::microseconds(16667);
// The longest sleep between two looks at the interrupt flag.
constexpr auto kLongestSleep = std::chrono::milliseconds(100);

volatile std::sig_atomic_t g_interrupted = 0;

void note_interrupt(int) {
  g_interrupted = 1;
}

void check_interrupt() {
  if (g_interrupted != 0) throw RunEnded{false, kExitInterrupted};
}

std::string sdl_failure(std::string_view what) {
  return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

WindowHost::WindowHost(const ScreenView& view, const WindowSettings& settings)
    : view_(view),
      settings_(settings),
      lit_(argb(lit_color(settings.phosphor))),
      shown_(view),
      refresh_(kDefaultRefresh) {
  hint_.first_hint = !settings.kiosk;
}

std::variant<std::unique_ptr<WindowHost>, std::string> WindowHost::open(
    const ScreenView& view, const WindowSettings& settings) {
  std::unique_ptr<WindowHost> host(new WindowHost(view, settings));
  std::string failure = host->create();
  if (!failure.empty()) return failure;
  return host;
}

std::string WindowHost::create() {
  // Ctrl+C from the shell must end the run with 130, not pass for a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Off a Wayland session its driver only complains on the way to failing; skip it unless the
  // user chose drivers.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((wayland == nullptr || *wayland == '\0') && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return sdl_failure("no video");
  video_started_ = true;
  // Without a display SDL may settle for a driver that draws nowhere.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy") {
    return "SDL found no display, only its '" + std::string(driver) + "' driver";
  }

  if (driver == "x11") display_watch_.emplace(settings_.program, settings_.display_lost);

  // Ctrl+C is left alone when the program was started with it ignored.
  sigaction(SIGINT, nullptr, &interrupt_before_);
  if (interrupt_before_.sa_handler != SIG_IGN) {
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    interrupt_taken_ = true;
  }

  const Size frame = frame_size({view_.width, view_.height}, settings_.aspect);
  int scale = settings_.scale;
  if (scale == 0) {
    SDL_Rect usable{0, 0, frame.w, frame.h};
    SDL_GetDisplayUsableBounds(0, &usable);
    scale = fitting_scale(frame, {usable.w * 9 / 10, usable.h * 9 / 10});
  }
  const std::string title = window_title(settings_.program, hint_);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             frame.w * scale, frame.h * scale, flags);
  if (window_ == nullptr) return sdl_failure("the window cannot be opened");
  SDL_ShowCursor(settings_.fullscreen || settings_.kiosk ? SDL_DISABLE : SDL_ENABLE);

  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) return sdl_failure("nothing can draw in the window");
  if (!fit_output()) return sdl_failure("no texture for the picture");

  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0) {
    refresh_ = std::chrono::duration_cast<HostClock::duration>(std::chrono::seconds(1)) /
               mode.refresh_rate;
  }
  return {};
}

WindowHost::~WindowHost() {
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  display_watch_.reset();
  if (interrupt_taken_) sigaction(SIGINT, &interrupt_before_, nullptr);
}

bool WindowHost::picture_changed() {
  return needs_render_ || shown_.any_changed();
}

void WindowHost::upload_changed_rows() {
  const std::vector<int> changed = shown_.take_changed();
  if (changed.empty()) return;
  // The texture rows to work out again: the picture's own, or the frame rows that blend them.
  std::vector<int> rows;
  if (scaler_) {
    std::vector<bool> marked(static_cast<std::size_t>(layout_.dest.h), false);
    for (const int y : changed) {
      for (int r = scaler_->first_row_of(y); r <= scaler_->last_row_of(y); ++r) {
        marked[static_cast<std::size_t>(r)] = true;
      }
    }
    for (int r = 0; r < layout_.dest.h; ++r) {
      if (marked[static_cast<std::size_t>(r)]) rows.push_back(r);
    }
  } else {
    rows = changed;
  }
  const int width = scaler_ ? layout_.dest.w : view_.width;
  const auto across = static_cast<std::size_t>(width);
  // Runs of neighbouring rows go up in one update each.
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i + 1;
    while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
    texels_.resize((end - i) * across);
    for (std::size_t k = i; k < end; ++k) {
      const std::span<std::uint32_t> line(texels_.data() + (k - i) * across, across);
      if (scaler_) {
        scaler_->scale_row(view_, rows[k], lit_, line);
      } else {
        decode_row(view_, rows[k], lit_, line);
      }
    }
    const SDL_Rect rect{0, rows[i], width, static_cast<int>(end - i)};
    SDL_UpdateTexture(picture_, &rect, texels_.data(), width * 4);
    i = end;
  }
}

// Follows the drawable size, which on a HiDPI screen is larger than the window's.
bool WindowHost::fit_output() {
  Size output;
  if (SDL_GetRendererOutputSize(renderer_, &output.w, &output.h) != 0) return false;
  if (output == output_ && picture_ != nullptr) return true;
  output_ = output;
  const Size picture{view_.width, view_.height};
  layout_ = layout_frame(picture, frame_size(picture, settings_.aspect), output);
  scaler_.reset();
  Size texture = picture;
  if (layout_.linear_final) {
    scaler_.emplace(picture, layout_);
    texture = {layout_.dest.w, layout_.dest.h};
  }
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               texture.w, texture.h);
  if (picture_ == nullptr) return false;
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  shown_.forget();  // a new texture holds nothing yet
  return true;
}

void WindowHost::render() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect dest{layout_.dest.x, layout_.dest.y, layout_.dest.w, layout_.dest.h};
  SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

void WindowHost::present() {
  if (!fit_output()) return;
  upload_changed_rows();
  render();
  needs_render_ = false;
}

void WindowHost::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  needs_render_ = true;
}

// Named after the program and the time, in the current folder; never over an older one.
void WindowHost::save_screenshot() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = settings_.program + "-" + stamp;
  std::string name = base + ".png";
  for (int n = 2; std::filesystem::exists(name); ++n)
    name = base + "-" + std::to_string(n) + ".png";
  const WriteOutcome outcome = write_png_screenshot(view_, name, settings_.phosphor);
  if (outcome.ok()) {
    std::fprintf(stderr, "%s: screenshot saved as %s\n", settings_.program.c_str(), name.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", settings_.program.c_str(), outcome.error.c_str());
  }
}

// The first hint has done its work once the user types.
void WindowHost::first_key_typed() {
  if (!hint_.first_hint) return;
  hint_.first_hint = false;
  show_title();
}

void WindowHost::show_title() {
  SDL_SetWindowTitle(window_, window_title(settings_.program, hint_).c_str());
}

void WindowHost::stage_changed(ProgramStage stage) {
  if (hint_.stage == stage) return;
  hint_.stage = stage;
  if (hint_.keys_shown) show_title();
}

void WindowHost::obey(WindowCommand command) {
  switch (command) {
    case WindowCommand::None:
      return;
    case WindowCommand::ToggleFullscreen:
      toggle_fullscreen();
      return;
    case WindowCommand::SaveScreenshot:
      save_screenshot();
      return;
    case WindowCommand::Interrupt:
      throw RunEnded{false, kExitInterrupted};
    case WindowCommand::Quit:
      throw RunEnded{false, kExitDone};
    case WindowCommand::ShowKeys:
      hint_.keys_shown = !hint_.keys_shown;
      hint_.first_hint = false;
      show_title();
      return;
  }
}

void WindowHost::handle(const SDL_Event& event, TypeAhead& keys) {
  switch (event.type) {
    case SDL_QUIT:
      throw RunEnded{false, 0};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw RunEnded{false, 0};
      needs_render_ = true;  // shown, exposed, resized, moved to another screen
      return;
    case SDL_RENDER_TARGETS_RESET:
      needs_render_ = true;
      return;
    case SDL_RENDER_DEVICE_RESET:
      // The textures' contents are gone; every row goes up again.
      shown_.forget();
      needs_render_ = true;
      return;
    case SDL_KEYDOWN: {
      KeyAction action = key_down_action(event.key.keysym.sym, event.key.keysym.mod);
      if (settings_.kiosk) action = kiosk_action(action);
      obey(action.command);
      if (action.code) {
        first_key_typed();
        keys.push(*action.code);
      }
      return;
    }
    case SDL_TEXTINPUT:
      for (const std::uint8_t code : text_codes(event.text.text)) {
        first_key_typed();
        keys.push(code);
      }
      return;
    default:
      return;
  }
}

void WindowHost::poll_input(TypeAhead& keys) {
  check_interrupt();
  // The idle loop polls hundreds of times between two waits; asking the X server once a
  // millisecond loses no key and spares it the round trips.
  if (now() - last_pump_ < std::chrono::milliseconds(1)) return;
  pump(keys);
}

void WindowHost::pump(TypeAhead& keys) {
  last_pump_ = now();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, keys);
}

void WindowHost::wait_input(HostClock::time_point deadline, TypeAhead& keys) {
  check_interrupt();
  const HostClock::time_point at = now();
  if (deadline > at) {
    // Rounded up to whole milliseconds, so that the wait never ends just short of its tick.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - at);
    if (wait > kLongestSleep) wait = kLongestSleep;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count())) != 0) handle(event, keys);
  }
  check_interrupt();
  pump(keys);
}

}  // namespace panel
