#pragma once
#include <memory>
#include <string>

#include "app/backend.h"
#include "app/options.h"
#include "engine/sdl_gl/window.h"

namespace protoplay {

// Plays the session in a desktop window with sound, at the measured frame
// time, and saves the last frame where the command line asked for it.
class WindowBackend : public Backend {
 public:
  // nullptr, with the reason in `error`, where no window can be opened.
  static std::unique_ptr<WindowBackend> Open(const Options& options, std::string& error);

  void Prepare(engine::World& world, Session& session) override;
  void Run(engine::World& world, Session& session) override;

 private:
  std::unique_ptr<engine::Window> window_;
  std::string screenshot_;
};

// The window where there is a display and --headless was not given;
// otherwise, or when the window does not open, the headless loop, saying why
// in one line on standard error.
std::unique_ptr<Backend> ChooseBackend(const Options& options);

}  // namespace protoplay
