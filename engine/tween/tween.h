#pragma once
// Tweens: timed changes of a transform's scale, position or rotation, their
// sequences, and delayed calls.
//
// Timing. Every running tween advances once per frame, in the frame loop's
// continuation phase (after the behaviours' Update), by the frame's scaled
// time step, or by its unscaled one after SetUpdate(true). The frame in which
// a tween is made counts: its first advance is that frame's step when it was
// made before the continuation phase. Delayed calls are the exception: they
// count only the frames after the one in which they were made. Tweens made
// during the tween update itself (in a completion callback) first advance in
// the next frame. Tweens
// advance in the order they were made, so when two of them write the same
// property the younger one's value is the one that stays.
//
// A tween starts playing when its delay has passed; only then does it read
// its start value from the target. A tween of zero duration applies its end
// value as soon as it starts. When the last loop ends the tween applies its
// end value, runs its completion callback and is killed.
//
// Targets are held by checked handles: a tween whose target has been
// destroyed stops quietly at its next update, and writes nothing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

// The standard easing curves (Robert Penner's). Each maps 0 to 0 and 1 to 1;
// the Back and Elastic curves leave [0, 1] in between.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,  // overshoot 1.70158
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};
// The ease of a tween on which SetEase was not called. A sequence's own time
// runs linearly unless SetEase is called on it.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// The eased progress for progress t in [0, 1].
float EaseValue(Ease ease, float t);

enum class LoopType {
  // Each loop starts again from the start value.
  Restart,
  // Every second loop plays backwards, back to the start value.
  Yoyo,
};

enum class RotateMode {
  // The shortest turn to the end rotation: never more than 180 degrees.
  Fast,
  // The Euler angles themselves are interpolated, so a difference of 370
  // degrees turns 370 degrees.
  FastBeyond360,
};

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

// A shared handle to a tween. Copies refer to the same tween; an empty
// handle, or one whose tween was killed, ignores every call. A tween inside
// a sequence is driven by its sequence: pausing, playing or rewinding it on
// its own does nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  Tween& SetEase(Ease ease);
  // Seconds to wait before the tween starts playing.
  Tween& SetDelay(float seconds);
  // count -1 loops endlessly; 0 and 1 both play once. Inside a sequence an
  // endless tween plays once.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // True: advance by unscaled time (the time scale does not apply).
  Tween& SetUpdate(bool ignoreTimeScale);
  // The end value becomes the start value plus the given value, taken when
  // the tween starts playing. A punch is always relative to its start.
  Tween& SetRelative(bool relative = true);
  // Runs when the tween completes (also through Kill(true)), not when it is
  // killed otherwise.
  Tween& OnComplete(std::function<void()> fn);

  // Stops the tween for good; with complete, it first jumps to its end value
  // (an endless tween to the end value of a loop) and runs its completion
  // callback.
  void Kill(bool complete = false);
  void Pause();
  void Play();
  // Back to the values from before the tween started, delay included, and
  // paused. A tween that has not started yet changes nothing.
  void Rewind();

  // Neither killed nor completed.
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  explicit operator bool() const { return core_ != nullptr; }
  const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

// Tweens and intervals on one timeline. The sequence owns the tweens put in
// it: they leave the running list, Tweens::Kill(target) does not reach them,
// and they start (and read their start values) when the sequence reaches
// them. Rewinding restores their start values, the last one first.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // At the current end of the timeline.
  Sequence& Append(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  // At `seconds` from the start of the timeline.
  Sequence& Insert(float seconds, const Tween& tween);
  // At the same time as the tween appended or inserted last.
  Sequence& Join(const Tween& tween);

  // The setters again, so that chains keep the sequence's type.
  Sequence& SetEase(Ease ease) {
    Tween::SetEase(ease);
    return *this;
  }
  Sequence& SetDelay(float seconds) {
    Tween::SetDelay(seconds);
    return *this;
  }
  Sequence& SetLoops(int count, LoopType type = LoopType::Restart) {
    Tween::SetLoops(count, type);
    return *this;
  }
  Sequence& SetUpdate(bool ignoreTimeScale) {
    Tween::SetUpdate(ignoreTimeScale);
    return *this;
  }
  Sequence& OnComplete(std::function<void()> fn) {
    Tween::OnComplete(std::move(fn));
    return *this;
  }

 private:
  friend struct Tweens;
  // Only Tweens::Sequence makes one, so the core is always a sequence's.
  explicit Sequence(std::shared_ptr<detail::SequenceCore> core);
  // The sequence's core, or null for an empty handle. Throws when the handle
  // was overwritten through a plain Tween reference with another tween.
  detail::SequenceCore* Timeline() const;
};

// Tweens of a transform. Each starts at once (after its delay) and returns
// its handle; its target is the transform.
Tween DoScale(Transform& transform, const Vector3& to, float duration);
Tween DoLocalMove(Transform& transform, const Vector3& to, float duration);
// The world rotation toward the Euler angles `to` (degrees).
Tween DoRotate(Transform& transform, const Vector3& to, float duration, RotateMode mode = RotateMode::Fast);
Tween DoLocalRotate(Transform& transform, const Vector3& to, float duration, RotateMode mode = RotateMode::Fast);
// Shakes the local position along `punch` and back to where it started:
// `vibrato` oscillations (at least one) whose amplitude falls linearly to
// zero; each backswing reaches `elasticity` (0..1) of the forward swing the
// other way. With snapping the position is rounded to whole units.
Tween DoPunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                      float elasticity = 1, bool snapping = false);

// The static face of the running world's tweens.
struct Tweens {
  // An empty sequence, playing; `target` is what Kill(target) matches.
  static engine::Sequence Sequence(Object* target = nullptr);
  // Kills every running or paused tween whose own target is `target`
  // (tweens inside sequences are the sequence's and are left alone).
  static void Kill(Object* target, bool complete = false);
  // Calls `fn` in the first tween update at which the time counted since the
  // call reaches `seconds` (0: the next tween update). Only the frames after
  // the call's own frame count, so a call made early in a frame waits the
  // full time however long that frame was. Tied to no object.
  static Tween DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = true);
};

// The frame-loop module that advances the running tweens.
class TweenModule : public WorldModule {
 public:
  explicit TweenModule(World& world) : world_(world) {}
  void OnContinuations() override;
  void OnShutdown() override;

  void Add(std::shared_ptr<detail::TweenCore> core);
  void Kill(Object* target, bool complete);

 private:
  World& world_;
  // Creation order, which is update order.
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

}  // namespace engine
