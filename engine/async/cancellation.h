#pragma once
// Cooperative cancellation: a source hands out tokens, and whoever holds a
// token polls it. Nothing is called back on Cancel; a frame-loop delay notices
// a cancelled token at its next per-frame check.
//
// The cancelled flag lives in state shared by the source and its tokens, so a
// token handed out earlier keeps reading as cancelled after the source has
// been cancelled, disposed and dropped.
#include <memory>

namespace engine {

namespace detail {
struct CancellationState {
  bool cancelled = false;
};
}  // namespace detail

class CancellationToken {
 public:
  // The token that is never cancelled.
  CancellationToken() = default;
  bool IsCancellationRequested() const { return state_ && state_->cancelled; }
  // Throws OperationCanceledException when cancelled.
  void ThrowIfCancellationRequested() const;

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<const detail::CancellationState> s) : state_(std::move(s)) {}
  std::shared_ptr<const detail::CancellationState> state_;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource();
  CancellationTokenSource(const CancellationTokenSource&) = delete;
  CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
  CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
  CancellationTokenSource& operator=(CancellationTokenSource&&) noexcept = default;

  // Both throw ObjectDisposedException after Dispose.
  void Cancel();
  CancellationToken Token() const;
  bool IsCancellationRequested() const { return state_ && state_->cancelled; }
  // Ends the source's use; its tokens keep their last state.
  void Dispose() { disposed_ = true; }

 private:
  void ThrowIfDisposed() const;
  std::shared_ptr<detail::CancellationState> state_;
  bool disposed_ = false;
};

}  // namespace engine
