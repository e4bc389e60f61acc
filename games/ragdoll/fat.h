#pragma once
// The ragdoll runner: the character's main body is pushed along world +z
// every frame and jumps on every tap, in the air too; an obstacle contact
// turns it into a ragdoll for good. No score, no end, no scene advance.
#include "engine/core/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "framework/game_system.h"
#include "games/ragdoll/ragdoll_controller.h"

class Fat : public GameSystem::GameManager<GenericGameState> {
 public:
  Fat();
  static void Reflect(engine::TypeBuilder<Fat>& t);

  // Ragdoll on, then the main body's rigid body and collider destroyed (at
  // the end of the frame, as every destroy) and the animator switched off.
  void Death();

 protected:
  // Freezes the ragdoll, then makes the main body live: its own rigid body
  // and collider may be among the ragdoll's parts.
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::GameObject> _fat;
  engine::Ref<RagdollController> _ragdollController;
  engine::Ref<engine::Rigidbody> _rb;
  engine::Ref<engine::Collider> _collider;
  engine::Ref<engine::Animator> _animator;
  // Newtons along world +z, added once per frame (not per physics step).
  float _speed;
  // Newton-seconds upward per tap.
  float _jump;
};
