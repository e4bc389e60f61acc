#pragma once
// A task that something other than a coroutine body finishes: the bridge
// from a callback-style API to awaited tasks. The callback completes, fails
// or cancels the task, and whoever awaits it resumes inside that call, on
// the callback's thread (the main thread here).
//
// There are no time-outs: a source that nobody completes leaves its task
// pending for good.
#include <exception>
#include <memory>
#include <utility>

#include "engine/async/task.h"

namespace engine {

template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

  // The same task for every call.
  engine::Task<T> Task() const { return engine::Task<T>(state_); }

  // Each Try form answers false, and changes nothing, once the task has
  // finished; the plain forms throw InvalidOperationException then.
  template <class U = T>
  requires(!std::is_void_v<T>) bool TrySetResult(U&& value) {
    if (state_->IsDone()) return false;
    state_->value.emplace(std::forward<U>(value));
    state_->Finish();
    return true;
  }
  bool TrySetResult() requires std::is_void_v<T> {
    if (state_->IsDone()) return false;
    state_->Finish();
    return true;
  }
  bool TrySetException(std::exception_ptr error) {
    if (state_->IsDone()) return false;
    if (!error) throw ArgumentNullException("error: a task cannot fail without a failure");
    state_->Fail(std::move(error));
    state_->Finish();
    return true;
  }
  bool TrySetCanceled() {
    return TrySetException(std::make_exception_ptr(OperationCanceledException("The operation was canceled.")));
  }

  template <class U = T>
  requires(!std::is_void_v<T>) void SetResult(U&& value) {
    if (!TrySetResult(std::forward<U>(value))) ThrowFinished();
  }
  void SetResult() requires std::is_void_v<T> {
    if (!TrySetResult()) ThrowFinished();
  }
  void SetException(std::exception_ptr error) {
    if (!TrySetException(std::move(error))) ThrowFinished();
  }
  void SetCanceled() {
    if (!TrySetCanceled()) ThrowFinished();
  }

 private:
  [[noreturn]] static void ThrowFinished() {
    throw InvalidOperationException(
        "An attempt was made to transition a task to a final state when it had already completed.");
  }
  std::shared_ptr<detail::TaskState<T>> state_;
};

}  // namespace engine
