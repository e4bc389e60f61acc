// Behaviours joining and leaving the frame loop: enabling, activation, and
// the creation calls.
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/core/world_books.h"

namespace engine {

void World::OnComponentAdded(Component& c) {
  objectLists_.Add(c);
  auto* b = detail::ComponentAs<Behaviour>(&c);
  if (!b) return;
  // Numbered even during a load, because PreparePasses uses the number to order behaviours of
  // equal execution order.
  b->sequence_ = books_->passes.nextSequence++;
  if (books_->loadDepth > 0) return;
  if (!c.GetGameObject().ActiveInHierarchy()) return;
  // Set before the call, so that an activation caused by Awake itself does not run Awake again.
  b->awoken_ = true;
  SafeCall([&] { b->Awake(); });
  // Checked again because Awake may have disabled the behaviour, deactivated its object or already
  // made it live.
  if (b->enabled_ && !b->live_ && c.GetGameObject().ActiveInHierarchy()) ActivateBehaviour(*b);
}

void World::OnComponentGone(Component& c) {
  objectLists_.Remove(c);
  // Freed while live: only when a destroy call made it on a doomed object.
  if (auto* b = detail::ComponentAs<Behaviour>(&c); b && b->live_) {
    b->live_ = false;
    LeavePasses(*b);
  }
}

void World::ActivateBehaviour(Behaviour& b) {
  // Live before OnEnable runs: if OnEnable disables its own behaviour, SetEnabled finds live_ set
  // and takes it out of the passes properly.
  b.live_ = true;
  JoinPasses(b);
  SafeCall([&] { b.OnEnable(); });
}

void World::DeactivateBehaviour(Behaviour& b) {
  // Cleared first, so that a disable from within OnDisable does not run OnDisable twice.
  b.live_ = false;
  LeavePasses(b);
  for (auto& m : modules_) m->OnBehaviourDisabled(b);
  SafeCall([&] { b.OnDisable(); });
}

void World::OnHierarchyActivation(GameObject& root, bool nowActive) {
  objectLists_.Changed();
  if (books_->loadDepth > 0) return;
  // Children are walked on a copy: a call may re-parent or add objects.
  std::vector<Component*> comps;
  for (auto& c : root.Components()) comps.push_back(c.get());
  for (Component* c : comps) {
    auto* b = detail::ComponentAs<Behaviour>(c);
    if (!b) continue;
    if (nowActive) {
      // An earlier call in this loop may have deactivated the object; the rest must then not be
      // woken.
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
  const TransformList& live = root.GetTransform().Children();
  std::vector<Transform*> children(live.begin(), live.end());
  // A child switched off by its own flag was inactive before and stays so, and its whole subtree
  // is skipped.
  for (Transform* child : children)
    if (child->GetGameObject().ActiveSelf()) OnHierarchyActivation(child->GetGameObject(), nowActive);
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Kept even if the object is inactive or not yet awake; OnHierarchyActivation reads it when the
  // object's turn comes.
  enabled_ = enabled;
  World& w = GetWorld();
  if (enabled && awoken_ && !live_ && GetGameObject().ActiveInHierarchy()) w.ActivateBehaviour(*this);
  if (!enabled && live_) w.DeactivateBehaviour(*this);
}

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && GetGameObject().ActiveInHierarchy(); }

}  // namespace engine
