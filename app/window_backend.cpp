#include "app/window_backend.h"

#include <cstdio>
#include <cstdlib>

#include "engine/openal/openal_backend.h"
#include "engine/platform/platform.h"
#include "engine/render/image_file.h"

namespace protoplay {

std::unique_ptr<WindowBackend> WindowBackend::Open(const Options& options, std::string& error) {
  engine::WindowOptions w;
  if (options.screenWidth) {
    w.width = *options.screenWidth;
    w.height = *options.screenHeight;
  }
  auto window = engine::Window::Open(w, error);
  if (!window) return nullptr;
  std::unique_ptr<WindowBackend> b(new WindowBackend());
  b->window_ = std::move(window);
  b->screenshot_ = options.screenshot;
  return b;
}

void WindowBackend::Prepare(engine::World& world, Session& session) {
  window_->Attach(world);
  // A device with a screen asks its network; headless runs stay online.
  world.GetModule<engine::PlatformModule>().probeHost = true;
  session.PlayUntilClosed();
  std::string error;
  if (auto sound = engine::OpenAlAudioBackend::Open(error))
    world.GetModule<engine::AudioModule>().SetBackend(std::move(sound));
  else
    std::fprintf(stderr, "protoplay: %s; playing without sound\n", error.c_str());
}

void WindowBackend::Run(engine::World& world, Session& session) {
  window_->Run([&] { return session.BeginFrame(world); });
  if (screenshot_.empty()) return;
  auto frame = window_->ReadFrame();
  if (!frame) {
    std::fprintf(stderr, "protoplay: no frame was drawn, so there is no screenshot to save\n");
    return;
  }
  engine::WritePng(*frame, screenshot_);
}

std::unique_ptr<Backend> ChooseBackend(const Options& options) {
  if (options.headless) return std::make_unique<HeadlessBackend>();
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // Without a display SDL would still open an invisible window of its own:
  // a run that nobody can see is the headless one. A driver chosen by name
  // (SDL_VIDEODRIVER=offscreen) is taken at its word.
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "protoplay: no display; running headless\n");
    return std::make_unique<HeadlessBackend>();
  }
  std::string error;
  if (auto window = WindowBackend::Open(options, error)) return window;
  std::fprintf(stderr, "protoplay: cannot open a window (%s); running headless\n", error.c_str());
  return std::make_unique<HeadlessBackend>();
}

}  // namespace protoplay
