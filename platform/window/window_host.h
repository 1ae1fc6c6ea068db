// The window stand-in: display memory shown in an SDL window as a monochrome monitor showed it,
// the keyboard read from the window, and every wait spent asleep in SDL's event queue. It lives
// in the window module; the programs reach it through window_loader.h.
#pragma once

#include <SDL.h>

#include <array>
#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "platform/exit_status.h"
#include "platform/realtime/realtime_host.h"
#include "platform/screen_view.h"
#include "platform/window/display_watch.h"
#include "platform/window/key_map.h"
#include "platform/window/presenter.h"
#include "platform/window/window_module.h"
#include "platform/window/window_settings.h"
#include "platform/window/window_title.h"
#include "platform/window/x_session.h"
#include "platform/writing/write_outcome.h"

namespace panel {

class WindowHost final : public RealtimeHost {
 public:
  // Opens the window over view's memory, or says why there is none to open.
  static WindowOpening open(const ScreenView& view, const WindowSettings& settings);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  PictureLoop& picture() override { return *picture_; }
  void poll_input(TypeAhead& keys) override;
  void wait_input(HostClock::time_point deadline, TypeAhead& keys) override;
  void stage_changed(ProgramStage stage) override;
  // An event of the program's own in SDL's queue, which SDL lets any thread push.
  std::function<void()> waker() override;

 private:
  WindowHost(const ScreenView& view, const WindowSettings& settings);
  std::string create();
  int window_scale();
  std::string start_presenter();
  void set_icon();
  void pump(TypeAhead& keys);
  void handle(const SDL_Event& event, TypeAhead& keys);
  void obey(WindowCommand command);
  void toggle_fullscreen();
  void show_title();
  void first_key_typed();
  void save_screenshot();
  WriteOutcome write_shown(const std::string& path) const;
  bool has_strip() const { return !settings_.strip_font.empty() && !settings_.kiosk; }
  // The window's height for the picture's: the strip's rows below it.
  Size with_strip(Size frame) const;
  void show_strip();
  // The screenshot's sign goes once its time is up.
  void end_sign();

  ScreenView whole_;  // all of display memory, for the screenshots
  ScreenView view_;   // the part the window shows
  WindowSettings settings_;

  SDL_Window* window_ = nullptr;
  Size windowed_{};  // the window's size out of full screen
  std::unique_ptr<Presenter> presenter_;
  std::optional<PictureLoop> picture_;  // of what the presenter shows, once there is one
  HostClock::time_point last_pump_{};
  bool video_started_ = false;
  // Each run-ending signal's action before the window took it; taken unless it was ignored.
  std::array<struct sigaction, kRunEndingSignals.size()> ending_before_{};
  std::array<bool, kRunEndingSignals.size()> ending_taken_{};
  std::optional<DisplayWatch> display_watch_;
  std::optional<XWakeupsForgiven> wakeups_forgiven_;
  TitleHint hint_;
  std::string title_;  // as last given to the window manager
  std::string sign_;   // in the strip until sign_until_
  HostClock::time_point sign_until_{};
};

}  // namespace panel
