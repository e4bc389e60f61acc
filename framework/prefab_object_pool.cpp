/*
 * Makes each pooled instance by copying the template's whole game object, then hands back its
 * transform.
 */
#include "framework/prefab_object_pool.h"

#include "engine/core/world.h"

engine::Transform& TransformPool::CreateInstance() {
  return engine::World::Current().Instantiate(_prefab->GetGameObject(), _parent.Get(), true).GetTransform();
}
