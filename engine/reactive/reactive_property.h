#pragma once
// A value with change notification. Subscribers hear the value at once when
// they subscribe (SubscribeSkipCurrent skips that) and then each time it
// changes; setting an equal value (operator==, identity for Ref<T>) notifies
// nobody. As a serialized field, scene data and instantiation write the value
// without notifying, the way a serializer fills a field before creation calls.
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/codec.h"
#include "engine/reactive/subject.h"

namespace engine {

template <class T>
class ReactiveProperty {
 public:
  ReactiveProperty() = default;
  explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}
  ReactiveProperty(const ReactiveProperty&) = delete;
  ReactiveProperty& operator=(const ReactiveProperty&) = delete;

  const T& Value() const { return value_; }
  void SetValue(T value) {
    if (value_ == value) return;
    value_ = std::move(value);
    // Subscribers get a copy: one of them may set the value again.
    const T current = value_;
    changes_.OnNext(current);
  }
  ReactiveProperty& operator=(T value) {
    SetValue(std::move(value));
    return *this;
  }

  template <class F>
  Subscription Subscribe(F&& fn) {
    // Subscribed before the first call, so that a change made inside that
    // call is heard too.
    auto call = std::make_shared<std::function<void(const T&)>>(detail::AsSubscriber<T>(std::forward<F>(fn)));
    Subscription s = changes_.Subscribe([call](const T& v) { (*call)(v); });
    const T current = value_;
    (*call)(current);
    return s;
  }
  template <class F>
  Subscription SubscribeSkipCurrent(F&& fn) {
    return changes_.Subscribe(std::forward<F>(fn));
  }

 private:
  friend struct Codec<ReactiveProperty<T>>;
  T value_{};
  Subject<T> changes_;
};

template <class T>
struct Codec<ReactiveProperty<T>> {
  static void Load(const Json& v, ReactiveProperty<T>& out, LoadContext& c) { Codec<T>::Load(v, out.value_, c); }
  static Json Dump(const ReactiveProperty<T>& p, DumpContext& c) { return Codec<T>::Dump(p.value_, c); }
  static void Copy(const ReactiveProperty<T>& src, ReactiveProperty<T>& dst, CopyContext& c) {
    Codec<T>::Copy(src.value_, dst.value_, c);
  }
};

}  // namespace engine
