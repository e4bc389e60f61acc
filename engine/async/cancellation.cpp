/*
 * Turns a shared cancelled flag into exceptions: the source allocates the flag, Cancel sets it,
 * and tokens made from the source read that same flag when asked to throw.
 */
#include "engine/async/cancellation.h"

#include "engine/core/errors.h"

namespace engine {

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledException("The operation was canceled.");
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

void CancellationTokenSource::ThrowIfDisposed() const {
  // A moved-from source has no state and counts as disposed.
  if (disposed_ || !state_)
    throw ObjectDisposedException("Cannot access a disposed object. Object name: 'CancellationTokenSource'.");
}

void CancellationTokenSource::Cancel() {
  ThrowIfDisposed();
  // A repeated call before Dispose just sets the flag again.
  state_->cancelled = true;
}

CancellationToken CancellationTokenSource::Token() const {
  ThrowIfDisposed();
  return CancellationToken(state_);
}

}  // namespace engine
