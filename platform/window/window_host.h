// The window stand-in: display memory shown in an SDL window as a monochrome monitor showed it,
// the keyboard read from the window, and every wait spent asleep in SDL's event queue.
#pragma once

#include <SDL.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/phosphor.h"
#include "platform/realtime/realtime_host.h"
#include "platform/realtime/shown_picture.h"
#include "platform/screen_view.h"
#include "platform/window/display_watch.h"
#include "platform/window/frame_geometry.h"
#include "platform/window/key_map.h"
#include "platform/window/picture_rows.h"
#include "platform/window/sharp_scaler.h"
#include "platform/window/window_title.h"

namespace panel {

struct WindowSettings {
  std::string program;  // names the window and the screenshots
  Phosphor phosphor = Phosphor::White;
  Aspect aspect = Aspect::Monitor;
  int scale = 0;  // window size in frames; 0 picks the largest that fits the screen
  bool fullscreen = false;
  // A prop screen: the pointer always hidden, no window keys but Ctrl+Alt+Q, no hints.
  bool kiosk = false;
  // Done when the display goes away under the window, before the program ends with
  // kExitDisplayLost: display memory still holds what the window last showed.
  std::function<void()> display_lost;
};

class WindowHost final : public RealtimeHost {
 public:
  // Opens the window over view's memory, or says why there is none to open.
  static std::variant<std::unique_ptr<WindowHost>, std::string> open(
      const ScreenView& view, const WindowSettings& settings);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool picture_changed() override;
  void present() override;
  HostClock::duration refresh_interval() const override { return refresh_; }
  void poll_input(TypeAhead& keys) override;
  void wait_input(HostClock::time_point deadline, TypeAhead& keys) override;
  void stage_changed(ProgramStage stage) override;

 private:
  WindowHost(const ScreenView& view, const WindowSettings& settings);
  std::string create();
  void pump(TypeAhead& keys);
  void handle(const SDL_Event& event, TypeAhead& keys);
  void obey(WindowCommand command);
  void toggle_fullscreen();
  void show_title();
  void first_key_typed();
  void save_screenshot() const;
  void upload_changed_rows();
  void render();
  bool fit_output();

  ScreenView view_;
  WindowSettings settings_;
  std::uint32_t lit_;
  ShownPicture shown_;
  std::vector<std::uint32_t> texels_;  // the changed rows, as they go up
  HostClock::duration refresh_;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The picture at a texel a pixel when the screen enlarges it by whole numbers; else already
  // scaled to the frame, so that every present is one plain copy to the screen.
  SDL_Texture* picture_ = nullptr;
  std::optional<SharpScaler> scaler_;
  HostClock::time_point last_pump_{};
  Size output_{};
  FrameLayout layout_{};
  bool needs_render_ = true;
  bool video_started_ = false;
  struct sigaction interrupt_before_ {};
  bool interrupt_taken_ = false;
  std::optional<DisplayWatch> display_watch_;
  TitleHint hint_;
};

}  // namespace panel
