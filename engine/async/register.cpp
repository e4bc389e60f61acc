#include "engine/async/register.h"

#include "engine/core/world.h"

namespace engine {

void RegisterAsync() {
  RegisterModule({"async", 100, &detail::MakeFrameLoopModule});
  // Real-time continuations come after the frame's tweens.
  RegisterModule({"async.realtime", 400, &detail::MakeRealtimeModule});
}

}  // namespace engine
