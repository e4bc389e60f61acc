#include "games/ragdoll/ragdoll_controller.h"

using namespace engine;

namespace {
template <class T>
std::vector<Ref<T>> Collect(const Component& root) {
  std::vector<Ref<T>> out;
  for (T* part : root.GetComponentsInChildren<T>()) out.emplace_back(part);
  return out;
}
}  // namespace

void RagdollController::Reflect(TypeBuilder<RagdollController>& t) {
  // Before the default order, where the runner that switches it off starts.
  t.Base<MonoBehaviour>()
      .Field("_colliders", &RagdollController::_colliders)
      .Field("_rigidbodies", &RagdollController::_rigidbodies)
      .Method<&RagdollController::SetRagdoll>("SetRagdoll")
      .Method<&RagdollController::SetForce>("SetForce")
      .ExecutionOrder(-10);
}

void RagdollController::Start() {
  _colliders = Collect<Collider>(*this);
  _rigidbodies = Collect<Rigidbody>(*this);
}

void RagdollController::SetRagdoll(bool value) {
  // The main body of a character is often among the parts and is destroyed
  // when it dies; the switch must still reach the limbs after that.
  for (auto& c : _colliders)
    if (Collider* collider = c.Get()) collider->SetEnabled(value);
  for (auto& r : _rigidbodies)
    if (Rigidbody* body = r.Get()) body->SetIsKinematic(!value);
}

void RagdollController::SetForce(Vector3 v) {
  for (auto& r : _rigidbodies)
    if (Rigidbody* body = r.Get()) body->AddForce(v, ForceMode::Impulse);
}
