#pragma once
// Transforms in hierarchy order: the children of a transform, or the roots
// of a scene.
#include <cstddef>
#include <vector>

#include "engine/core/skip_iterator.h"

namespace engine {

class Transform;

// Removing an entry leaves an empty slot instead of shifting the rest, so
// that destroying many children of one parent (or unloading a scene's roots)
// costs each removal the same whatever the number of siblings. Slots are
// closed up once half the list is empty, and before a read by position.
// A transform's slot number grows with its place among its siblings even
// while empty slots are left, so it orders siblings without a search.
class TransformList {
 public:
  struct Present {
    static bool Keep(Transform* t) { return t != nullptr; }
    static Transform* Get(Transform* t) { return t; }
  };
  using Iterator = SkipIterator<Transform*, Present>;

  Iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
  Iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
  std::size_t size() const { return slots_.size() - holes_; }
  bool empty() const { return size() == 0; }

  void Add(Transform* t);
  void Remove(Transform* t);
  // By position among the present entries.
  Transform* At(std::size_t index) const;
  // The position of an entry of this list among the present ones.
  std::size_t IndexOf(const Transform* t) const;

 private:
  void Compact() const;
  // Compaction changes no order, so reads by position may do it.
  mutable std::vector<Transform*> slots_;
  mutable std::size_t holes_ = 0;
};

}  // namespace engine
