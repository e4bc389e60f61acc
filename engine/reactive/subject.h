#pragma once
// Subjects: an owner publishes values, subscribers are called synchronously
// inside OnNext, in subscription order.
//
// Subscribe hands back a Subscription. Dropping it does not unsubscribe (code
// often subscribes and keeps nothing); Dispose() does, and so does a
// ScopedSubscription when it goes away. A subscriber added during OnNext is
// called from the next OnNext on; one disposed during OnNext is not called
// again, not even later in the same OnNext. A failing subscriber's exception
// leaves OnNext, and the subscribers after it are not called.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The value of an event that carries none.
struct Unit {
  bool operator==(const Unit&) const = default;
};

namespace detail {
class SubscriberListBase {
 public:
  virtual ~SubscriberListBase() = default;
  virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::SubscriberListBase> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}
  Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    list_ = std::move(other.list_);
    id_ = std::exchange(other.id_, 0);
    return *this;
  }
  // Unsubscribes; nothing happens after the first call or once the subject
  // is gone.
  void Dispose() {
    if (auto list = list_.lock()) list->Remove(id_);
    list_.reset();
  }

 private:
  std::weak_ptr<detail::SubscriberListBase> list_;
  std::uint64_t id_ = 0;
};

// Disposes its subscription when it goes away or gets another one.
class ScopedSubscription {
 public:
  ScopedSubscription() = default;
  ScopedSubscription(Subscription s) : s_(std::move(s)) {}
  ScopedSubscription(ScopedSubscription&&) noexcept = default;
  ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
    if (this != &other) {
      s_.Dispose();
      s_ = std::move(other.s_);
    }
    return *this;
  }
  ~ScopedSubscription() { s_.Dispose(); }
  void Dispose() { s_.Dispose(); }

 private:
  Subscription s_;
};

namespace detail {
// A subscriber that takes the value, or nothing.
template <class T, class F>
std::function<void(const T&)> AsSubscriber(F&& fn) {
  if constexpr (std::is_invocable_v<F&, const T&>) {
    return std::forward<F>(fn);
  } else {
    static_assert(std::is_invocable_v<F&>, "a subscriber takes the value or nothing");
    return [f = std::forward<F>(fn)](const T&) mutable { f(); };
  }
}

template <class T>
class SubscriberList : public SubscriberListBase {
 public:
  std::uint64_t Add(std::function<void(const T&)> fn) {
    entries_.push_back(std::make_unique<Entry>(Entry{nextId_, std::move(fn), true}));
    return nextId_++;
  }
  void Remove(std::uint64_t id) override {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->id == id && (*it)->live) {
        (*it)->live = false;
        // While a notify runs, the entry (maybe the one running) stays until
        // the outermost notify returns.
        if (notifying_ > 0)
          ++dead_;
        else
          entries_.erase(it);
        return;
      }
  }
  void Notify(const T& value) {
    // Entries are owned by pointer: one subscribed during the call may move
    // the list, never the callables running.
    const std::size_t n = entries_.size();
    // Where the subject leaves this list if a subscriber destroys it.
    std::shared_ptr<SubscriberList> orphaned;
    if (notifying_++ == 0) orphan_ = &orphaned;
    struct Leave {
      SubscriberList& list;
      ~Leave() {
        if (--list.notifying_ > 0) return;
        list.orphan_ = nullptr;
        if (list.dead_ > 0) {
          std::erase_if(list.entries_, [](const std::unique_ptr<Entry>& e) { return !e->live; });
          list.dead_ = 0;
        }
      }
    } leave{*this};
    for (std::size_t i = 0; i < n; ++i)
      if (Entry& e = *entries_[i]; e.live) e.fn(value);
  }
  bool Empty() const { return entries_.size() == dead_; }
  // The subject is going: a notify under way finishes first.
  static void Release(std::shared_ptr<SubscriberList>& list) {
    if (list->orphan_) *list->orphan_ = std::move(list);
  }

 private:
  struct Entry {
    std::uint64_t id;
    std::function<void(const T&)> fn;
    bool live;
  };
  std::vector<std::unique_ptr<Entry>> entries_;
  std::size_t dead_ = 0;
  int notifying_ = 0;
  std::shared_ptr<SubscriberList>* orphan_ = nullptr;
  std::uint64_t nextId_ = 1;
};
}  // namespace detail

template <class T>
class Subject {
 public:
  Subject() = default;
  ~Subject() { detail::SubscriberList<T>::Release(list_); }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  // fn takes the value, or nothing.
  template <class F>
  Subscription Subscribe(F&& fn) {
    const std::uint64_t id = list_->Add(detail::AsSubscriber<T>(std::forward<F>(fn)));
    return Subscription(list_, id);
  }

  void OnNext(const T& value) { list_->Notify(value); }
  void OnNext() requires std::same_as<T, Unit> { OnNext(Unit{}); }
  bool HasObservers() const { return !list_->Empty(); }

 private:
  std::shared_ptr<detail::SubscriberList<T>> list_ = std::make_shared<detail::SubscriberList<T>>();
};

}  // namespace engine
