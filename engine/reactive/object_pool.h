#pragma once
// A pool of component instances for reuse. Returned instances wait in a
// first-in, first-out queue (made on first use); Rent hands out the oldest,
// or a new one from CreateInstance. By default renting activates the
// instance's game object, returning deactivates it and Clear destroys the
// objects still queued. A queued instance is handed out without a presence
// test: one destroyed while it waited fails the rent with
// MissingReferenceException. The pool does not notice an instance returned
// twice.
#include <deque>
#include <limits>
#include <optional>
#include <type_traits>

#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class ObjectPool {
 public:
  static constexpr int MaxPoolCount = std::numeric_limits<int>::max();

  virtual ~ObjectPool() = default;
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Instances waiting in the queue.
  int Count() const { return queue_ ? static_cast<int>(queue_->size()) : 0; }

  // Throws ObjectDisposedException once the pool has been released.
  T& Rent() {
    ThrowIfDisposed();
    std::deque<Ref<T>>& q = Queue();
    T* instance = nullptr;
    if (!q.empty()) {
      const Ref<T> oldest = q.front();
      q.pop_front();
      instance = &*oldest;
    } else {
      instance = &CreateInstance();
    }
    OnBeforeRent(*instance);
    return *instance;
  }

  // Refuses an absent or destroyed instance with ArgumentNullException and a
  // full queue with InvalidOperationException, leaving the queue as it was.
  void Return(const Ref<T>& instance) {
    ThrowIfDisposed();
    if (!instance) throw ArgumentNullException("Value cannot be null. (Parameter 'instance')");
    std::deque<Ref<T>>& q = Queue();
    if (static_cast<long long>(q.size()) + 1 == MaxPoolCount) throw InvalidOperationException("Reached Max PoolSize");
    OnBeforeReturn(*instance);
    q.push_back(instance);
  }

  // Empties the queue through OnClear, skipping instances already destroyed.
  void Clear(bool callOnBeforeRent = false) {
    if (!queue_) return;
    while (!queue_->empty()) {
      const Ref<T> instance = queue_->front();
      queue_->pop_front();
      if (!instance) continue;
      if (callOnBeforeRent) OnBeforeRent(*instance);
      OnClear(*instance);
    }
  }

  // Clears the pool and releases it for good.
  void Dispose() {
    if (released_) return;
    Clear(false);
    released_ = true;
  }

 protected:
  ObjectPool() = default;
  virtual T& CreateInstance() = 0;
  virtual void OnBeforeRent(T& instance) { instance.GetGameObject().SetActive(true); }
  virtual void OnBeforeReturn(T& instance) { instance.GetGameObject().SetActive(false); }
  virtual void OnClear(T& instance) { instance.GetWorld().Destroy(&instance.GetGameObject()); }

 private:
  static_assert(std::is_base_of_v<Component, T>, "pooled instances are components");
  std::deque<Ref<T>>& Queue() {
    if (!queue_) queue_.emplace();
    return *queue_;
  }
  void ThrowIfDisposed() const {
    if (released_) throw ObjectDisposedException("Cannot access a disposed object. Object name: 'ObjectPool'.");
  }
  std::optional<std::deque<Ref<T>>> queue_;
  bool released_ = false;
};

}  // namespace engine
