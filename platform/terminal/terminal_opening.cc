#include "platform/terminal/terminal_opening.h"

#include <string_view>
#include <utility>

#include "platform/terminal/canvases/braille_canvas.h"
#include "platform/terminal/canvases/chafa_face.h"
#include "platform/terminal/canvases/lines_canvas.h"
#include "platform/terminal/canvases/pixel_canvas.h"
#include "platform/terminal/canvases/symbols_canvas.h"
#include "platform/terminal/canvases/text_canvas.h"
#include "platform/terminal/input/graphics_choice.h"
#include "platform/terminal/input/terminal_queries.h"
#include "platform/terminal/session/terminal_host.h"
#include "platform/terminal/session/terminal_session.h"

namespace panel {
namespace {

std::unique_ptr<TerminalCanvas> make_canvas(Graphics graphics, const ScreenView& screen,
                                            const TerminalSettings& settings, CellPixels cell) {
  switch (graphics) {
    case Graphics::Kitty:
      return std::make_unique<PixelCanvas>(ImageProtocol::Kitty, screen, settings.view,
                                           settings.phosphor, cell);
    case Graphics::Sixel:
      return std::make_unique<PixelCanvas>(ImageProtocol::Sixel, screen, settings.view,
                                           settings.phosphor, cell);
    case Graphics::Symbols: {
      const std::string_view usual =
          draws_sextants(hints_from_environment()) ? kDefaultSymbolsWithSextants : kDefaultSymbols;
      return std::make_unique<SymbolsCanvas>(screen, settings.view, settings.phosphor,
                                             settings.symbols.value_or(std::string(usual)), cell);
    }
    case Graphics::Text:
      if (settings.reading != nullptr) {
        return std::make_unique<TextCanvas>(*settings.reading, settings.phosphor);
      }
      break;
    case Graphics::Lines:  // made by open_terminal, which hands it on to follow the run as well
    case Graphics::Auto:
    case Graphics::Braille:
      break;
  }
  return std::make_unique<BrailleCanvas>(screen, settings.phosphor);
}

// The session comes first, so that the host it serves is gone before the terminal is handed
// back.
struct HeldSession {
  std::unique_ptr<TerminalSession> session;
};

class SessionHost final : private HeldSession, public TerminalHost {
 public:
  SessionHost(std::unique_ptr<TerminalSession> taken, const ScreenView& screen,
              std::unique_ptr<TerminalCanvas> canvas, ReadAnswers read)
      : HeldSession{std::move(taken)},
        TerminalHost(*session, screen, std::move(canvas), std::move(read.typed),
                     std::move(read.late)) {}
};

}  // namespace

std::optional<std::string> settings_problem(const TerminalSettings& settings) {
  if (settings.symbols) {
    if (auto problem = symbols_problem(*settings.symbols)) return "--symbols: " + *problem;
  }
  return std::nullopt;
}

std::optional<std::string> symbols_mistake(std::string_view selectors) {
  std::string missing;
  if (chafa_face(missing) == nullptr) return std::nullopt;
  return symbols_problem(selectors);
}

TerminalOpening open_terminal(const ScreenView& screen, const TerminalSettings& settings) {
  std::string why;
  const bool lines = settings.graphics == Graphics::Lines && settings.reading != nullptr;
  std::unique_ptr<TerminalSession> session = TerminalSession::open(why, lines);
  if (!session) return {nullptr, why};

  Graphics graphics = settings.graphics;
  const TerminalHints hints = hints_from_environment();
  ReadAnswers read;
  // Braille asks nothing: it needs no pixels, and stays as it always was; the lines send the
  // terminal nothing but their sentences.
  if (graphics != Graphics::Braille && !lines && may_ask(hints)) read = ask_terminal(*session);
  if (graphics == Graphics::Auto) {
    graphics = choose_graphics(read.answers, session->size(), hints).graphics;
  }
  if (graphics == Graphics::Symbols) {
    std::string failure;
    if (chafa_face(failure) == nullptr) return {nullptr, failure, true};
  }
  std::unique_ptr<TerminalCanvas> canvas;
  RunObserver* follows_run = nullptr;
  if (lines) {
    auto said = std::make_unique<LinesCanvas>(*settings.reading);
    follows_run = said.get();
    canvas = std::move(said);
  } else {
    canvas = make_canvas(graphics, screen, settings, read.answers.cell);
  }
  return {
      std::make_unique<SessionHost>(std::move(session), screen, std::move(canvas), std::move(read)),
      {},
      false,
      follows_run};
}

std::string terminal_graphics_info() {
  std::string why;
  const std::unique_ptr<TerminalSession> session = TerminalSession::open(why);
  if (!session) return "graphics: none, " + why + "\n";
  const TerminalSize size = session->size();
  const TerminalHints hints = hints_from_environment();
  const ReadAnswers read = may_ask(hints) ? ask_terminal(*session) : ReadAnswers{};
  const GraphicsChoice choice = choose_graphics(read.answers, size, hints);
  std::string text = "graphics: " + std::string(name_of(kGraphicsNames, choice.graphics)) +
                     ", because " + choice.reason + "\n";
  text +=
      "terminal: " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + " cells";
  const CellPixels cell = cell_pixels(size, read.answers.cell);
  if (size.width_px > 0 || read.answers.cell.width > 0) {
    text += " of " + std::to_string(cell.width) + " x " + std::to_string(cell.height) + " pixels";
  }
  if (!may_ask(hints)) return text + "; not asked anything\n";
  text += std::string("; answered: device attributes ") + (read.answers.attributes ? "yes" : "no") +
          ", sixel " + (read.answers.sixel ? "yes" : "no") + ", kitty graphics " +
          (read.answers.kitty ? "yes" : "no") + "\n";
  return text;
}

}  // namespace panel
