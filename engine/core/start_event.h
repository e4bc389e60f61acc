#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"

namespace engine {

// Raises onStart once, when it starts, so that scene data can call an
// operation as soon as the scene is up (a pop-up entrance, say). Behaviours
// that start in the same frame start in execution order, then creation
// order: place this after the objects whose own start it must follow.
class StartEvent : public Behaviour {
 public:
  static void Reflect(TypeBuilder<StartEvent>& t) { t.Base<Behaviour>().Field("onStart", &StartEvent::onStart); }

  Event<> onStart;

  void Start() override { onStart.Invoke(); }
};

}  // namespace engine
