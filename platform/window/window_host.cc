#include "platform/window/window_host.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/environment.h"
#include "platform/exit_status.h"
#include "platform/frame/frame_geometry.h"
#include "platform/frame/picture_rows.h"
#include "platform/look/seen_picture.h"
#include "platform/run_ended.h"
#include "platform/window/gpu_presenter.h"
#include "platform/window/surface_presenter.h"
#include "platform/window/x_session.h"
#include "platform/writing/png_screenshot.h"

namespace panel {
namespace {

// How long the strip says where a screenshot went.
constexpr auto kSignShown = std::chrono::seconds(4);
// The longest sleep between two looks at the interrupt flag.
constexpr auto kLongestSleep = std::chrono::milliseconds(100);

// The status of the run-ending signal that came, 0 while none has.
volatile std::sig_atomic_t g_interrupted = 0;

void note_interrupt(int signal) {
  for (const RunEndingSignal& ending : kRunEndingSignals) {
    if (ending.signal == signal) g_interrupted = ending.status;
  }
}

void check_interrupt() {
  if (g_interrupted != 0) throw RunEnded{false, static_cast<std::uint8_t>(g_interrupted)};
}

std::string sdl_failure(std::string_view what) {
  return std::string(what) + ": " + SDL_GetError();
}

// A GL renderer that SDL would draw with, if it is a software rasteriser in disguise.
bool renderer_draws_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const GLubyte* (*)(GLenum);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(get_string(GL_RENDERER));
  if (name == nullptr) return false;
  const std::string_view renderer_name(name);
  for (const std::string_view software : {"llvmpipe", "softpipe", "swrast"}) {
    if (renderer_name.find(software) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

WindowHost::WindowHost(const ScreenView& view, const WindowSettings& settings)
    : whole_(view), view_(shown_part(view, settings.view)), settings_(settings) {
  hint_.first_hint = !settings.kiosk;
  hint_.demo = settings.demo;
}

WindowOpening WindowHost::open(const ScreenView& view, const WindowSettings& settings) {
  std::unique_ptr<WindowHost> host(new WindowHost(view, settings));
  std::string failure = host->create();
  if (!failure.empty()) return {nullptr, std::move(failure)};
  return {std::move(host), {}};
}

Size WindowHost::with_strip(Size frame) const {
  return has_strip() ? Size{frame.w, frame.h + kStripRows} : frame;
}

// --scale as given while the window fits the usable screen, else the largest that does, as by
// default; where the screen's size is not known, as given.
int WindowHost::window_scale() {
  const Size frame =
      with_strip(shown_frame({whole_.width, whole_.height}, settings_.aspect, settings_.view));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::max(settings_.scale, 1);
  const OpeningScale opening = opening_scale(frame, {usable.w, usable.h}, settings_.scale);
  if (opening.reduced) {
    std::fprintf(stderr,
                 "%s: --scale %d makes a %d x %d window, which does not fit the screen's %d x "
                 "%d; using --scale %d\n",
                 settings_.program.c_str(), settings_.scale, frame.w * settings_.scale,
                 frame.h * settings_.scale, usable.w, usable.h, opening.scale);
  }
  return opening.scale;
}

std::string WindowHost::create() {
  // Ctrl+C from the shell must end the run with 130, not pass for a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Off a Wayland session its driver only complains on the way to failing; skip it unless the
  // user chose drivers.
  const char* wayland = std::getenv(kWaylandDisplayEnv.name);
  if ((wayland == nullptr || *wayland == '\0') && std::getenv(kSdlVideoDriverEnv.name) == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
  }
  // Before SDL, which keeps the handler it finds and puts it back before it closes the display.
  wakeups_forgiven_.emplace();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return describe_unreachable_display();
  video_started_ = true;
  // Without a display SDL may settle for a driver that draws nowhere.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy") {
    return "SDL found no display, only its '" + std::string(driver) + "' driver";
  }

  if (driver == "x11") display_watch_.emplace(settings_.program, settings_.display_lost);

  // A signal is left alone when the program was started with it ignored.
  for (std::size_t k = 0; k < kRunEndingSignals.size(); ++k) {
    sigaction(kRunEndingSignals[k].signal, nullptr, &ending_before_[k]);
    if (ending_before_[k].sa_handler != SIG_IGN) {
      struct sigaction action {};
      action.sa_handler = note_interrupt;
      sigemptyset(&action.sa_mask);
      sigaction(kRunEndingSignals[k].signal, &action, nullptr);
      ending_taken_[k] = true;
    }
  }

  const Size frame =
      with_strip(shown_frame({whole_.width, whole_.height}, settings_.aspect, settings_.view));
  const int scale = window_scale();
  const std::string title = window_title(settings_.program, hint_);
  // Hidden until it is drawn in: SDL's GL renderer may make the X window anew, and what
  // watched the first one (a window manager, a test) must only ever see the last.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  windowed_ = {frame.w * scale, frame.h * scale};
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             windowed_.w, windowed_.h, flags);
  if (window_ == nullptr) return sdl_failure("the window cannot be opened");
  std::string failure = start_presenter();
  if (!failure.empty()) return failure;
  // On the last X window, before it is shown.
  if (settings_.fullscreen) place_unmanaged_x_window(window_, true, windowed_.w, windowed_.h);
  show_title();
  set_icon();
  SDL_ShowWindow(window_);
  SDL_ShowCursor(settings_.fullscreen || settings_.kiosk ? SDL_DISABLE : SDL_ENABLE);
  if (std::getenv(kSayPresentEnv.name) != nullptr) {
    std::fprintf(stderr, "%s: presenting through the %s\n", settings_.program.c_str(),
                 std::string(presenter_->name()).c_str());
  }

  HostClock::duration refresh = kRefresh;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
      mode.refresh_rate > 0) {
    refresh = std::chrono::duration_cast<HostClock::duration>(std::chrono::seconds(1)) /
              mode.refresh_rate;
  }
  picture_.emplace(
      view_, *presenter_, [this] { return now(); }, refresh);
  return {};
}

// Auto takes the surface where GL would be a software rasteriser: that draws the same picture
// with one thread and a fraction of the memory. It asks the X server first, which costs no GL;
// only where direct rendering is offered does it bring GL up and ask for its renderer.
std::string WindowHost::start_presenter() {
  const Size frame = shown_frame({whole_.width, whole_.height}, settings_.aspect, settings_.view);
  bool surface = settings_.present == Present::Surface ||
                 (settings_.present == Present::Auto && x_gl_is_software(window_));
  if (!surface) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer != nullptr && settings_.present == Present::Auto &&
        renderer_draws_in_software(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
    if (renderer == nullptr && settings_.present == Present::Gpu) {
      renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (renderer == nullptr) return sdl_failure("nothing can draw in the window");
    }
    if (renderer != nullptr) {
      presenter_ = std::make_unique<GpuPresenter>(renderer, view_, frame, settings_.phosphor,
                                                  settings_.look);
    } else {
      surface = true;
    }
  }
  if (surface) {
    // Else SDL would put its own GL renderer under the surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    presenter_ = std::make_unique<SurfacePresenter>(window_, view_, frame, settings_.phosphor,
                                                    settings_.look);
  }
  if (has_strip()) {
    presenter_->show_strip(
        strip_bitmap(settings_.strip_font, strip_lines(hint_, sign_), view_.width));
  }
  if (presenter_->fit() == OutputFit::Unable) return sdl_failure("the window cannot be drawn in");
  return {};
}

void WindowHost::set_icon() {
  ArgbImage& icon = settings_.icon;
  if (icon.pixels.empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;  // a window without its icon is still the window
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

WindowHost::~WindowHost() {
  presenter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  wakeups_forgiven_.reset();
  display_watch_.reset();
  for (std::size_t k = 0; k < kRunEndingSignals.size(); ++k) {
    if (ending_taken_[k]) sigaction(kRunEndingSignals[k].signal, &ending_before_[k], nullptr);
  }
}

void WindowHost::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  place_unmanaged_x_window(window_, !full, windowed_.w, windowed_.h);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  picture_->show_whole();
}

// What the window shows, as the screenshots as seen frame it: in the tube's look the light
// the window last showed, at three screen pixels a picture pixel; else the window's view in
// its aspect at one screen pixel a column.
WriteOutcome WindowHost::write_shown(const std::string& path) const {
  if (const CrtPicture* tube = presenter_->tube()) {
    const SeenFrame seen =
        seen_frame(*tube, {whole_.width, whole_.height}, settings_.aspect, settings_.view);
    return write_png_rgb(seen.width, seen.height, seen.argb, path);
  }
  return write_png_screenshot(whole_, path, settings_.phosphor,
                              ShotFraming{settings_.view, settings_.aspect});
}

// Named after the program and the time, in the current folder; never over an older one.
void WindowHost::save_screenshot() {
  const std::time_t clock_time = std::time(nullptr);
  std::tm local{};
  localtime_r(&clock_time, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = settings_.program + "-" + stamp;
  std::string name = base + ".png";
  for (int n = 2; std::filesystem::exists(name); ++n)
    name = base + "-" + std::to_string(n) + ".png";
  const WriteOutcome outcome = write_shown(name);
  if (outcome.ok()) {
    std::fprintf(stderr, "%s: screenshot saved as %s\n", settings_.program.c_str(), name.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", settings_.program.c_str(), outcome.error.c_str());
  }
  sign_ = outcome.ok() ? "SAVED " + name : outcome.error;
  sign_until_ = now() + kSignShown;
  show_strip();
}

void WindowHost::end_sign() {
  if (sign_.empty() || now() < sign_until_) return;
  sign_.clear();
  show_strip();
}

// Drawn anew when the stage, F1 or the sign changes it, and after the renderer lost it.
void WindowHost::show_strip() {
  if (!has_strip() || !presenter_) return;
  presenter_->show_strip(
      strip_bitmap(settings_.strip_font, strip_lines(hint_, sign_), view_.width));
  if (picture_) picture_->show_whole();
}

// The first hint has done its work once the user types. It is the title's alone: the strip
// stays as it is.
void WindowHost::first_key_typed() {
  if (!hint_.first_hint) return;
  hint_.first_hint = false;
  show_title();
}

// The title, where it changed. The strip is shown anew apart, where what it reads changes.
void WindowHost::show_title() {
  const std::string title = window_title(settings_.program, hint_);
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
    name_x_window(window_, title, ascii_title(title));
  }
}

void WindowHost::stage_changed(ProgramStage stage) {
  if (hint_.stage == stage) return;
  hint_.stage = stage;
  show_strip();
  show_title();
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
      show_strip();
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
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) presenter_->lost();
      picture_->show_whole();  // shown, exposed, resized, moved to another screen
      return;
    case SDL_RENDER_TARGETS_RESET:
      picture_->show_whole();
      return;
    case SDL_RENDER_DEVICE_RESET:
      // The textures' contents are gone; every row goes up again, and the strip.
      picture_->forget();
      show_strip();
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
  end_sign();
  last_pump_ = now();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, keys);
}

std::function<void()> WindowHost::waker() {
  return [] {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
  };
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

extern "C" void panel_open_window_v1(const panel::ScreenView* view,
                                     const panel::WindowSettings* settings,
                                     panel::WindowOpening* opening) {
  *opening = panel::WindowHost::open(*view, *settings);
}
