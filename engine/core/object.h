#pragma once
// Engine objects and the checked handles that refer to them.
//
// Every engine object (game object, component, asset) carries a shared life
// record. A handle keeps that record, not the object: once the object is
// destroyed the record is emptied, the handle tests false, and using it
// throws MissingReferenceException instead of touching freed memory.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/errors.h"

namespace engine {

class Object;

struct ObjectLife {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& GetName() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  std::int64_t GetInstanceID() const { return id_; }

  const std::shared_ptr<ObjectLife>& Life() const { return life_; }
  // Set once Destroy was asked for; the object still exists until the end of
  // the frame.
  bool IsDestroyPending() const { return destroyPending_; }
  void MarkDestroyPending() { destroyPending_ = true; }

 private:
  std::shared_ptr<ObjectLife> life_;
  std::string name_;
  std::int64_t id_;
  bool destroyPending_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = static_cast<const Object*>(object)->Life();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : life_(other.LifeRecord()), ptr_(other.RawUnchecked()) {}

  // Presence test: false for a handle that was never set and for one whose
  // object has been destroyed.
  explicit operator bool() const { return life_ && life_->object; }
  // Plain reference test: true only for a handle that was never set.
  bool IsUnassigned() const { return !life_; }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  // The object, or nullptr when absent.
  T* Get() const { return *this ? ptr_ : nullptr; }

  T& Checked() const {
    if (!life_) throw NullReferenceException(std::string("Object reference not set to an instance of an object"));
    if (!life_->object)
      throw MissingReferenceException("The object of type '" + TypeName() +
                                      "' has been destroyed but you are still trying to access it.");
    return *ptr_;
  }

  const std::shared_ptr<ObjectLife>& LifeRecord() const { return life_; }
  T* RawUnchecked() const { return ptr_; }

  // Identity: a destroyed object still equals itself; comparing with nullptr
  // is the presence test.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return life_ == o.LifeRecord();
  }
  bool operator==(std::nullptr_t) const { return !*this; }

 private:
  static std::string TypeName();
  std::shared_ptr<ObjectLife> life_;
  T* ptr_ = nullptr;
};

std::string DemangledName(const char* mangled);

template <class T>
std::string Ref<T>::TypeName() {
  return DemangledName(typeid(T).name());
}

// Checked downcast: an absent handle or an object of another type gives an
// empty handle.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
  if (!from) return {};
  return Ref<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace engine
