#pragma once
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/errors.h"
#include "engine/core/registry.h"
#include "engine/reactive/object_pool.h"

// A pool of transforms: new instances are copies of the template made under
// one parent, keeping the template's world position and rotation.
class TransformPool : public engine::ObjectPool<engine::Transform> {
 public:
  TransformPool(engine::Ref<engine::Transform> prefab, engine::Ref<engine::Transform> parent)
      : _prefab(std::move(prefab)), _parent(std::move(parent)) {}

 protected:
  engine::Transform& CreateInstance() override;

 private:
  engine::Ref<engine::Transform> _prefab;
  engine::Ref<engine::Transform> _parent;
};

// Hands out instances of one template and takes them back for reuse.
class PrefabObjectPool : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<PrefabObjectPool>& t) {
    t.Base<engine::MonoBehaviour>()
        .Field("_parent", &PrefabObjectPool::_parent)
        .Field("_prefab", &PrefabObjectPool::_prefab);
  }

  engine::Transform& Rent() { return Pool().Rent(); }
  void Return(const engine::Ref<engine::Transform>& instance) { Pool().Return(instance); }

 protected:
  void Awake() override { _pool = std::make_unique<TransformPool>(_prefab, _parent); }

 private:
  engine::Ref<engine::Transform> _parent;
  engine::Ref<engine::Transform> _prefab;
  std::unique_ptr<TransformPool> _pool;

  // The pool exists from creation on; before it, a use fails as a null reference.
  TransformPool& Pool() {
    if (!_pool) throw engine::NullReferenceException("Object reference not set to an instance of an object");
    return *_pool;
  }
};
