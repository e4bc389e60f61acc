/*
 * Drives the runner through one rigid body, which Start readies, Update pushes and Death gives up
 * to the ragdoll. The _rb handle is the shared state: once its body is destroyed, the tests in
 * Update stop both forces.
 */
#include "games/ragdoll/fat.h"

#include "engine/core/statics.h"
#include "engine/input/input.h"

using namespace engine;

Fat::Fat() : _speed(0), _jump(0) {}

void Fat::Reflect(TypeBuilder<Fat>& t) {
  t.Base<GameSystem::GameManager<GenericGameState>>()
      .Field("_fat", &Fat::_fat)
      .Field("_ragdollController", &Fat::_ragdollController)
      .Field("_rb", &Fat::_rb)
      .Field("_collider", &Fat::_collider)
      .Field("_animator", &Fat::_animator)
      .Field("_speed", &Fat::_speed)
      .Field("_jump", &Fat::_jump)
      .Method<&Fat::Death>("Death");
}

void Fat::Start() {
  _ragdollController->SetRagdoll(false);
  _rb->SetIsKinematic(false);
  _collider->SetEnabled(true);
}

void Fat::Update() {
  // GameManager is the base class's own name here, not the dig puzzle's global class.
  GameManager::Update();
  if (_rb) _rb->AddForce(vec3::forward * _speed, ForceMode::Force);
  if (Input::GetMouseButtonDown(0) && _rb) _rb->AddForce(vec3::up * _jump, ForceMode::Impulse);
}

void Fat::Death() {
  _ragdollController->SetRagdoll(true);
  // A second death (a scene binding may call it) finds them gone already.
  Destroy(_rb.Get());
  Destroy(_collider.Get());
  _animator->SetEnabled(false);
}
