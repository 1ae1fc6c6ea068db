#include <memory>
#include <string>

#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/frontend_run.h"
#include "apps/launcher/realtime_run.h"
#include "platform/terminal/braille_canvas.h"
#include "platform/terminal/graphics_choice.h"
#include "platform/terminal/pixel_canvas.h"
#include "platform/terminal/symbols_canvas.h"
#include "platform/terminal/terminal_host.h"
#include "platform/terminal/terminal_queries.h"
#include "platform/terminal/terminal_session.h"

namespace panel {
namespace {

std::string no_terminal(const std::string& why) {
  return "no display is available: " + why +
         "; run it in a terminal, on a graphical session with --frontend window, or without a "
         "display with --frontend headless --keys SCRIPT (see --help)";
}

std::unique_ptr<TerminalCanvas> make_canvas(Graphics graphics, const ScreenView& screen,
                                            const RunOptions& options, CellPixels cell) {
  const Phosphor phosphor = options.display.phosphor;
  const View view = options.display.view;
  switch (graphics) {
    case Graphics::Kitty:
      return std::make_unique<PixelCanvas>(ImageProtocol::Kitty, screen, view, phosphor, cell);
    case Graphics::Sixel:
      return std::make_unique<PixelCanvas>(ImageProtocol::Sixel, screen, view, phosphor, cell);
    case Graphics::Symbols: {
      const std::string_view usual =
          draws_sextants(hints_from_environment()) ? kDefaultSymbolsWithSextants : kDefaultSymbols;
      return std::make_unique<SymbolsCanvas>(
          screen, view, phosphor, options.terminal.symbols.value_or(std::string(usual)), cell);
    }
    case Graphics::Auto:
    case Graphics::Braille:
      break;
  }
  return std::make_unique<BrailleCanvas>(screen, phosphor);
}

}  // namespace

FrontendRun run_in_terminal(RunOptions& options, Framebuffer& fb, const AtRunEnd& at_end,
                            const RunObservers& observers) {
  if (options.terminal.symbols) {
    if (auto problem = symbols_problem(*options.terminal.symbols)) {
      return {std::nullopt, "--symbols: " + *problem, {}};
    }
  }
  std::string why;
  const std::unique_ptr<TerminalSession> session = TerminalSession::open(why);
  if (!session) return {std::nullopt, no_terminal(why), why};

  Graphics graphics = options.terminal.graphics;
  ReadAnswers read;
  // Braille asks nothing: it needs no pixels, and stays as it always was.
  if (graphics != Graphics::Braille) read = ask_terminal(*session);
  if (graphics == Graphics::Auto) {
    graphics = choose_graphics(read.answers, session->size(), hints_from_environment()).graphics;
  }
  const ScreenView screen = framebuffer_view(fb);
  TerminalHost host(*session, screen, make_canvas(graphics, screen, options, read.answers.cell),
                    read.typed);
  const RunEnded ended = run_realtime(host, options, fb, observers);
  at_end();  // before the terminal is handed back
  return {ended, {}, {}};
}

std::string terminal_graphics_info() {
  std::string why;
  const std::unique_ptr<TerminalSession> session = TerminalSession::open(why);
  if (!session) return "graphics: none, " + why + "\n";
  const TerminalSize size = session->size();
  const ReadAnswers read = ask_terminal(*session);
  const GraphicsChoice choice = choose_graphics(read.answers, size, hints_from_environment());
  std::string text = "graphics: " + std::string(name_of(kGraphicsNames, choice.graphics)) +
                     ", because " + choice.reason + "\n";
  text +=
      "terminal: " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + " cells";
  const CellPixels cell = cell_pixels(size, read.answers.cell);
  if (size.width_px > 0 || read.answers.cell.width > 0) {
    text += " of " + std::to_string(cell.width) + " x " + std::to_string(cell.height) + " pixels";
  }
  text += std::string("; answered: device attributes ") + (read.answers.attributes ? "yes" : "no") +
          ", sixel " + (read.answers.sixel ? "yes" : "no") + ", kitty graphics " +
          (read.answers.kitty ? "yes" : "no") + "\n";
  return text;
}

}  // namespace panel
