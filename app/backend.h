#pragma once
// What plays a session: the headless loop, or a window that pumps the
// device's input into the world and draws each frame.
#include <memory>

#include "app/session.h"
#include "engine/core/errors.h"
#include "engine/core/world.h"

namespace protoplay {

class Backend {
 public:
  virtual ~Backend() = default;
  // Sets the world up for this backend before the first scene loads.
  virtual void Prepare(engine::World& world, Session& session) {}
  // Plays frames while the session asks for them.
  virtual void Run(engine::World& world, Session& session) = 0;
};

// Every frame exactly 1/60 s, no device. A scene load that fails during the
// run ends it as a load error: nobody is watching to notice the missing
// scene. (A window run shows the error line and goes on.)
class HeadlessBackend : public Backend {
 public:
  void Run(engine::World& world, Session& session) override {
    while (session.BeginFrame(world)) {
      world.Tick(engine::World::kHeadlessFrame);
      if (auto failure = world.TakeFailedSceneLoad()) throw engine::SceneLoadError(*failure);
    }
  }
};

}  // namespace protoplay
