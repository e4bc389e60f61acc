// Behaviours joining and leaving the frame loop: enabling, activation, and
// the creation calls.
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/core/world_books.h"

namespace engine {

void World::OnComponentAdded(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  books_->behaviours.push_back(Ref<Behaviour>(b));
  if (books_->loadDepth > 0) return;
  if (!c.GetGameObject().ActiveInHierarchy()) return;
  b->awoken_ = true;
  SafeCall([&] { b->Awake(); });
  if (b->enabled_ && !b->live_ && c.GetGameObject().ActiveInHierarchy()) ActivateBehaviour(*b);
}

void World::ActivateBehaviour(Behaviour& b) {
  b.live_ = true;
  SafeCall([&] { b.OnEnable(); });
}

void World::DeactivateBehaviour(Behaviour& b) {
  b.live_ = false;
  for (auto& m : modules_) m->OnBehaviourDisabled(b);
  SafeCall([&] { b.OnDisable(); });
}

void World::OnHierarchyActivation(GameObject& root, bool nowActive) {
  if (books_->loadDepth > 0) return;
  // Children are walked on a copy: a call may re-parent or add objects.
  std::vector<Component*> comps;
  for (auto& c : root.Components()) comps.push_back(c.get());
  for (Component* c : comps) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) continue;
    if (nowActive) {
      if (!root.ActiveInHierarchy()) return;
      if (!b->awoken_) {
        b->awoken_ = true;
        SafeCall([&] { b->Awake(); });
      }
      if (b->enabled_ && !b->live_ && root.ActiveInHierarchy()) ActivateBehaviour(*b);
    } else if (b->live_) {
      DeactivateBehaviour(*b);
    }
  }
  std::vector<Transform*> children = root.GetTransform().Children();
  for (Transform* child : children)
    if (child->GetGameObject().ActiveSelf()) OnHierarchyActivation(child->GetGameObject(), nowActive);
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World& w = GetWorld();
  if (enabled && awoken_ && !live_ && GetGameObject().ActiveInHierarchy()) w.ActivateBehaviour(*this);
  if (!enabled && live_) w.DeactivateBehaviour(*this);
}

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && GetGameObject().ActiveInHierarchy(); }

}  // namespace engine
