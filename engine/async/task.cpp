/*
 * Keeps a task's outcome and the waiters suspended on it. Fail only stores the error and must come
 * before Finish, which sets the done flag and then resumes the waiters; they pick the error up
 * through ThrowIfFailed. An error that is not a cancellation is logged at most once, and not after
 * a waiter has had it rethrown, because both paths set the same observed flag.
 */
#include "engine/async/task.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine::detail {

TaskStateBase::~TaskStateBase() { LogIfUnobserved(); }

void TaskStateBase::Fail(std::exception_ptr error) {
  error_ = std::move(error);
  try {
    std::rethrow_exception(error_);
  } catch (const OperationCanceledException&) {
    canceled_ = true;
  } catch (...) {
  }
}

void TaskStateBase::Finish() {
  done_ = true;
  // One at a time from the front: a resumed awaiter may destroy another
  // awaiter's frame, which then leaves the list.
  while (!waiters_.empty()) {
    TaskWaiter* w = waiters_.front();
    waiters_.erase(waiters_.begin());
    w->queued = false;
    w->handle.resume();
  }
  // Comes after the waiters have run, so one that received the error keeps it out of the log.
  if (forgotten_) LogIfUnobserved();
}

void TaskStateBase::ThrowIfFailed() {
  if (!error_) return;
  observed_ = true;
  std::rethrow_exception(error_);
}

void TaskStateBase::AddWaiter(TaskWaiter& waiter) {
  waiter.queued = true;
  waiters_.push_back(&waiter);
}

void TaskStateBase::RemoveWaiter(TaskWaiter& waiter) {
  if (!waiter.queued) return;
  waiter.queued = false;
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &waiter));
}

void TaskStateBase::Forget() {
  forgotten_ = true;
  if (done_) LogIfUnobserved();
}

void TaskStateBase::LogIfUnobserved() {
  if (!error_ || observed_ || canceled_) return;
  observed_ = true;
  try {
    std::rethrow_exception(error_);
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  } catch (...) {
    Debug::LogError("a task failed with an exception that is not a std::exception");
  }
}

void ThrowOwnerDestroyed(const std::type_info& type) {
  throw MissingReferenceException("The object of type '" + DemangledName(type.name()) +
                                  "' has been destroyed but you are still trying to access it.");
}

}  // namespace engine::detail
