#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace engine {

// Stands in for an animation controller: the system only switches it on and
// off, so it carries nothing but its enabled flag.
class Animator : public Behaviour {
 public:
  static void Reflect(TypeBuilder<Animator>& t) { t.Base<Behaviour>(); }
};

}  // namespace engine
