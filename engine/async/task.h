#pragma once
// Eager coroutine tasks that behave like the managed runtime's tasks.
//
// Calling a coroutine that returns Task<T> runs its body at once, inside the
// call, up to its first real suspension; the caller gets the task back then.
// Awaiting a task that has already finished goes on synchronously in the same
// call; otherwise the awaiter resumes inside whatever completes the task (a
// frame-loop phase, or another task finishing). A failure is rethrown at the
// co_await.
//
// The result and failure live in state shared by the frame and every Task
// handle, so a task whose handle is dropped keeps running (fire-and-forget)
// and its frame frees itself when the body ends. A failure that nobody
// observes (no co_await, no Result()) is logged as an error line once, when
// the last handle goes away, or at once when the task fails with no handle
// left or after Forget(). A failure by OperationCanceledException is a
// cancellation and is never logged.
//
// A coroutine that is a member of an engine object (or takes one as its first
// parameter) is bound to that object: when it resumes from a co_await on a
// task after the object has been destroyed, the co_await throws
// MissingReferenceException instead of letting the body touch freed memory
// (a cancellation or failure of the awaited task is rethrown first).
//
// Frames still suspended when the world shuts down are destroyed then, with
// their locals; nothing they awaited resumes them afterwards.
//
// Main thread only. Coroutine parameters are copied into the frame; a
// reference parameter must outlive every suspension.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/object.h"

namespace engine {

template <class T = void>
class Task;

namespace detail {

// A coroutine frame known to the world's async module, which destroys the
// frames still suspended at shutdown.
struct TrackedFrame {
  std::coroutine_handle<> handle;
  void* tracker = nullptr;
  TrackedFrame* prev = nullptr;
  TrackedFrame* next = nullptr;
};
// Joins the running world's list (nothing happens without a world).
void TrackFrame(TrackedFrame& frame);
void UntrackFrame(TrackedFrame& frame);

struct TaskWaiter {
  std::coroutine_handle<> handle;
  bool queued = false;
};

class TaskStateBase {
 public:
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;
  ~TaskStateBase();

  bool IsDone() const { return done_; }
  bool IsFaulted() const { return done_ && error_ != nullptr; }
  bool IsCanceled() const { return done_ && canceled_; }
  void Fail(std::exception_ptr error);
  // Marks the task finished and resumes its awaiters, oldest first.
  void Finish();
  // Rethrows the failure, if any; the failure counts as observed.
  void ThrowIfFailed();
  void AddWaiter(TaskWaiter& waiter);
  void RemoveWaiter(TaskWaiter& waiter);
  void Forget();

 private:
  void LogIfUnobserved();
  std::exception_ptr error_;
  std::vector<TaskWaiter*> waiters_;
  bool done_ = false;
  bool canceled_ = false;
  bool observed_ = false;
  bool forgotten_ = false;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  std::optional<T> value;
};
template <>
class TaskState<void> : public TaskStateBase {};

[[noreturn]] void ThrowOwnerDestroyed(const std::type_info& type);

// The engine object a coroutine belongs to, if any.
struct TaskOwner {
  std::shared_ptr<ObjectLife> life;
  const std::type_info* type = nullptr;
  void ThrowIfDestroyed() const {
    if (life && !life->object) ThrowOwnerDestroyed(*type);
  }
};

struct TaskFinalAwaiter {
  bool await_ready() noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    // The frame goes first, so that its locals are gone before awaiters run.
    auto state = h.promise().state;
    h.destroy();
    state->Finish();
  }
  void await_resume() noexcept {}
};

template <class T>
class TaskPromiseBase {
 public:
  TaskPromiseBase() = default;
  // Member coroutines of engine objects get the object as first argument.
  template <class Self>
  explicit TaskPromiseBase(Self& self) {
    owner.life = static_cast<const Object&>(self).Life();
    owner.type = &typeid(self);
  }
  ~TaskPromiseBase() { UntrackFrame(frame_); }

  std::suspend_never initial_suspend() noexcept { return {}; }
  TaskFinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { state->Fail(std::current_exception()); }

  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  TaskOwner owner;

 protected:
  void Track(std::coroutine_handle<> h) {
    frame_.handle = h;
    TrackFrame(frame_);
  }

 private:
  TrackedFrame frame_;
};

// Tested through pointers: a lambda's closure type is still incomplete while
// its body (the coroutine) is compiled.
template <class Self>
concept EngineObject = std::is_convertible_v < std::remove_cvref_t<Self>
*, const Object* > ;

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
 public:
  template <EngineObject Self, class... Args>
  explicit TaskPromise(Self& self, Args&...) : TaskPromiseBase<T>(self) {
    this->Track(std::coroutine_handle<TaskPromise>::from_promise(*this));
  }
  TaskPromise() { this->Track(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& value) {
    this->state->value.emplace(std::forward<U>(value));
  }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
 public:
  template <EngineObject Self, class... Args>
  explicit TaskPromise(Self& self, Args&...) : TaskPromiseBase<void>(self) {
    Track(std::coroutine_handle<TaskPromise>::from_promise(*this));
  }
  TaskPromise() { Track(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
  Task<void> get_return_object();
  void return_void() {}
};

template <class T>
class TaskAwaiter {
 public:
  explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}
  TaskAwaiter(const TaskAwaiter&) = delete;
  TaskAwaiter& operator=(const TaskAwaiter&) = delete;
  // A frame destroyed while it waits leaves the task's list.
  ~TaskAwaiter() {
    if (state_) state_->RemoveWaiter(waiter_);
  }

  bool await_ready() const {
    if (!state_)
      throw NullReferenceException("Object reference not set to an instance of an object (a null task was awaited)");
    return state_->IsDone();
  }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    if constexpr (requires { h.promise().owner; }) owner_ = h.promise().owner;
    waiter_.handle = h;
    state_->AddWaiter(waiter_);
  }
  T await_resume() {
    state_->ThrowIfFailed();
    owner_.ThrowIfDestroyed();
    if constexpr (!std::is_void_v<T>) return *state_->value;
  }

 private:
  std::shared_ptr<TaskState<T>> state_;
  TaskWaiter waiter_;
  TaskOwner owner_;
};

}  // namespace detail

template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;

  // A null task: awaiting it throws NullReferenceException.
  Task() = default;

  template <class U = T>
  requires(!std::is_void_v<T>) static Task FromResult(U value) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->value.emplace(std::move(value));
    state->Finish();
    return Task(std::move(state));
  }
  static Task CompletedTask() requires std::is_void_v<T> {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->Finish();
    return Task(std::move(state));
  }

  bool IsCompleted() const { return State().IsDone(); }
  bool IsFaulted() const { return State().IsFaulted(); }
  // Ended by OperationCanceledException.
  bool IsCanceled() const { return State().IsCanceled(); }

  // The value of a finished task; rethrows its failure. Throws
  // InvalidOperationException while it is still running (the main thread
  // cannot block on it).
  T Result() const {
    auto& s = State();
    if (!s.IsDone()) throw InvalidOperationException("the task has not completed yet");
    s.ThrowIfFailed();
    if constexpr (!std::is_void_v<T>) return *state_->value;
  }

  // Fire-and-forget: a failure is logged as soon as it happens.
  void Forget() const { State().Forget(); }

  detail::TaskAwaiter<T> operator co_await() const { return detail::TaskAwaiter<T>(state_); }

 private:
  friend class detail::TaskPromise<T>;
  template <class U>
  friend class TaskCompletionSource;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
  detail::TaskState<T>& State() const {
    if (!state_) throw NullReferenceException("Object reference not set to an instance of an object (null task)");
    return *state_;
  }
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
  return Task<T>(this->state);
}
inline Task<void> detail::TaskPromise<void>::get_return_object() { return Task<void>(state); }

// Completes when every task has completed; then rethrows the first failure in
// list order, if any (every failure counts as observed). An empty list
// completes at once.
inline Task<> WhenAll(std::vector<Task<>> tasks) {
  std::exception_ptr first;
  for (auto& t : tasks) {
    try {
      co_await t;
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

template <class T>
requires(!std::is_void_v<T>) Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::exception_ptr first;
  std::vector<T> values;
  values.reserve(tasks.size());
  for (auto& t : tasks) {
    try {
      values.push_back(co_await t);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  co_return values;
}

}  // namespace engine
