// protoplay: parses the command line, picks a backend and plays the build
// list. See docs/command-line.md.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/backend.h"
#include "app/options.h"
#include "app/register_all.h"
#include "app/session.h"
#include "app/window_backend.h"
#include "engine/core/errors.h"
#include "engine/core/world.h"

namespace {

int Fail(const char* kind, const std::exception& e) {
  std::fprintf(stderr, "protoplay: %s: %s\n", kind, e.what());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace protoplay;
  Options options;
  if (auto exit = ParseCommandLine(argc, argv, options)) return *exit;

  RegisterAll();

  // Made before the backend, so that a window is gone before the world it draws.
  engine::World world;
  std::unique_ptr<Backend> backend = ChooseBackend(options);
  if (!options.screenshot.empty() && dynamic_cast<HeadlessBackend*>(backend.get())) {
    std::fprintf(stderr, "protoplay: --screenshot needs the window backend; this run is headless\n");
    return 2;
  }

  try {
    Session session(options);
    backend->Prepare(world, session);
    session.Start(world);
    backend->Run(world, session);
    world.SendApplicationQuit();
  } catch (const ScriptError& e) {
    return Fail("script error", e);
  } catch (const engine::SceneLoadError& e) {
    return Fail("load error", e);
  } catch (const std::exception& e) {
    return Fail("error", e);
  }
  return 0;
}
