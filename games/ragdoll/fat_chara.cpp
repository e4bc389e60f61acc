/*
 * Turns an obstacle contact into Fat::Death; the runner is looked up at contact time, so no
 * reference to it is held.
 */
#include "games/ragdoll/fat_chara.h"

#include <fmt/format.h>

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/statics.h"
#include "games/ragdoll/fat.h"

using namespace engine;

void FatChara::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Obstacle")) return;
  Fat* fat = FindObjectOfType<Fat>();
  if (!fat)
    throw NullReferenceException(fmt::format("'{}' hit the obstacle '{}', but no Fat is loaded to die",
                                             GetGameObject().Path(), collision.gameObject->Path()));
  fat->Death();
  // Removes the component alone, and after Death, so a throw there leaves it in place.
  Destroy(this);
}
