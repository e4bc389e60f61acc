#include "engine/tween/tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

#include "engine/core/errors.h"
#include "engine/core/log.h"

namespace engine {
namespace detail {

namespace {
// Times closer than this are the same time, so that float frame steps summed
// over many frames reach the durations they add up to.
constexpr double kEpsilon = 1e-6;
}  // namespace

// One tween's settings and its place on its own timeline: the delay, then
// one or more loops of LoopDuration() each.
// Each starts on a cache line of its own, with what every frame reads
// first, so that the update touches as few lines as it can.
class alignas(64) TweenCore {
 public:
  virtual ~TweenCore() = default;

  double delay = 0;
  // Time on the tween's own timeline, delay included.
  double elapsed = 0;
  long long loopIndex = 0;
  // At least 1, or -1 for endless.
  int loops = 1;
  // A frame whose time step this tween does not count: the one in which a
  // delayed call was made, so that its wait starts with the next frame.
  int uncountedFrame = -1;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  bool relative = false;
  // Apply and Capture answer false once the target is gone, so a frame need
  // not test it first.
  bool writesTarget = false;
  bool killed = false;
  bool paused = false;
  // Owned and driven by a sequence.
  bool nested = false;
  // The delay has passed and the values are being written.
  bool reached = false;
  // The start values have been read (once, when first reached).
  bool captured = false;

  std::function<void()> onComplete;
  // What Tweens::Kill(target) matches; unset for none.
  Ref<Object> target;

  virtual double LoopDuration() const = 0;
  bool Endless() const { return loops < 0 && !nested; }
  double TotalDuration() const { return TotalOf(*this); }

  // Each of these answers false when a target has been destroyed.
  // Reads the start values.
  virtual bool Capture() { return true; }
  // Writes the values at time t in [0, LoopDuration()] of one loop.
  virtual bool Apply(double t) = 0;
  // Writes back the values from before the tween started.
  virtual bool Restore() { return true; }
  // A Restart loop begins again.
  virtual bool BeginLoop() { return true; }

  virtual void MarkKilled() { killed = true; }

  // Moves to time `e` of the timeline, writing the values there.
  bool Goto(double e) { return GotoAs(*this, e); }

  // Back to before the tween, delay included.
  bool Unreach() {
    elapsed = 0;
    loopIndex = 0;
    if (!reached) return true;
    reached = false;
    return Restore();
  }

  // One frame of a tween outside sequences.
  virtual void Advance(double dt) { AdvanceAs(*this, dt); }

  void Kill(bool complete) {
    if (killed) return;
    if (complete) {
      // An endless tween completes at the end of a loop.
      if (loops < 0) loops = 1;
      Goto(TotalDuration());
    }
    MarkKilled();
    if (complete) FireComplete();
  }

  void FireComplete() {
    if (!onComplete) return;
    try {
      std::function<void()> fn = onComplete;
      fn();
    } catch (const std::exception& e) {
      Debug::LogError(e.what());
    }
  }

 protected:
  // Goto and Advance, on `self` as its own type: calls on a final type are
  // made directly, not as one virtual call each, in the per-frame path.
  template <class Self>
  static double TotalOf(const Self& self) {
    return self.Endless() ? std::numeric_limits<double>::infinity()
                          : self.delay + self.LoopDuration() * std::max(self.loops, 1);
  }

  template <class Self>
  static bool GotoAs(Self& self, double e) {
    if (e < self.delay - kEpsilon) {
      const bool ok = self.Unreach();
      self.elapsed = e;
      return ok;
    }
    self.elapsed = e;
    if (!self.captured) {
      if (!self.Capture()) return false;
      self.captured = true;
    }
    if (!self.reached) {
      self.reached = true;
      self.loopIndex = 0;
    }
    const double d = self.LoopDuration();
    if (d <= kEpsilon) return self.Apply(d);
    const double t = std::max(0.0, e - self.delay);
    // t is never negative, so truncation is the floor (without a call).
    long long index = static_cast<long long>(t / d);
    double in = t - static_cast<double>(index) * d;
    if (!self.Endless() && index >= std::max(self.loops, 1)) {
      index = std::max(self.loops, 1) - 1;
      in = d;
    }
    if (index > self.loopIndex) {
      // Close the pass we are in at its far end before the next one opens.
      if (!self.Apply(self.Backwards(self.loopIndex) ? 0 : d)) return false;
      if (self.loopType == LoopType::Restart && !self.BeginLoop()) return false;
    }
    self.loopIndex = index;
    return self.Apply(self.Backwards(index) ? d - in : in);
  }

  template <class Self>
  static void AdvanceAs(Self& self, double dt) {
    if (self.killed || self.paused) return;
    if (!self.writesTarget && !self.target.IsUnassigned() && !self.target) {
      self.MarkKilled();
      return;
    }
    const double total = TotalOf(self);
    double e = self.elapsed + dt;
    const bool done = e >= total - kEpsilon;
    if (done) e = total;
    if (!GotoAs(self, e)) {
      self.MarkKilled();
      return;
    }
    if (done) {
      self.MarkKilled();
      self.FireComplete();
    }
  }

  bool Backwards(long long index) const { return loopType == LoopType::Yoyo && index % 2 == 1; }
};

namespace {

enum class Channel { LocalScale, LocalPosition, Rotation, LocalRotation, Punch };

// The offset along the punch vector at progress p: swings forward and back
// whose amplitude falls linearly to zero, each eased in and out, from 0 at
// p = 0 to exactly 0 at p = 1.
float PunchShape(float p, int vibrato, float elasticity) {
  const int swings = 2 * std::max(vibrato, 1);
  const int segments = swings + 1;
  auto key = [&](int k) {
    if (k <= 0 || k > swings) return 0.0f;
    const float amplitude = static_cast<float>(swings - (k - 1)) / static_cast<float>(swings);
    return k % 2 == 1 ? amplitude : -amplitude * elasticity;
  };
  const float x = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(segments);
  const int i = std::min(static_cast<int>(x), segments - 1);
  const float u = x - static_cast<float>(i);
  const float s = 0.5f - 0.5f * std::cos(u * std::numbers::pi_v<float>);
  const float a = key(i);
  return a + (key(i + 1) - a) * s;
}

class TransformTween final : public TweenCore {
 public:
  TransformTween(Transform& transform, Channel channel, const Vector3& value, float duration)
      : transform_(&transform),
        channel_(channel),
        duration_(std::max(0.0f, duration)),
        perSecond_(duration_ > 0 ? 1 / duration_ : 0),
        value_(value) {
    target = Ref<Object>(&transform);
    writesTarget = true;
  }

  RotateMode mode = RotateMode::Fast;
  int vibrato = 10;
  float elasticity = 1;
  bool snapping = false;

  double LoopDuration() const override { return duration_; }
  void Advance(double dt) override { AdvanceAs(*this, dt); }

  bool Capture() override {
    Transform* t = transform_.Get();
    if (!t) return false;
    switch (channel_) {
      case Channel::LocalScale:
        from_ = t->GetLocalScale();
        to_ = relative ? from_ + value_ : value_;
        break;
      case Channel::LocalPosition:
        from_ = t->GetLocalPosition();
        to_ = relative ? from_ + value_ : value_;
        break;
      case Channel::Punch:
        from_ = t->GetLocalPosition();
        break;
      case Channel::Rotation:
      case Channel::LocalRotation: {
        fromRotation_ = channel_ == Channel::Rotation ? t->GetRotation() : t->GetLocalRotation();
        from_ = ToEuler(fromRotation_);
        to_ = relative ? from_ + value_ : value_;
        // The turn from start to end as an angle about an axis of the start's
        // frame, the shorter way round.
        Quaternion delta = glm::inverse(fromRotation_) * FromEuler(to_);
        if (delta.w < 0) delta = -delta;
        angle_ = 2.0f * std::acos(std::clamp(delta.w, -1.0f, 1.0f));
        const Vector3 v(delta.x, delta.y, delta.z);
        const float length = glm::length(v);
        axis_ = length > 1e-6f ? v / length : vec3::forward;
        break;
      }
    }
    return true;
  }

  bool Apply(double t) override {
    Transform* tr = transform_.Get();
    if (!tr) return false;
    // The ends are written exactly, whatever rounding the curve does.
    if (t >= duration_) return Write(*tr, 1.0f, true);
    if (t <= 0) return Restore();
    const auto progress = static_cast<float>(t * perSecond_);
    // The default ease inline: the same curve EaseValue gives, without the call.
    return Write(
        *tr, ease == Ease::OutQuad ? tweeny::easing::quadraticOut.run(progress, 0.0f, 1.0f) : EaseValue(ease, progress),
        false);
  }

  bool Restore() override {
    Transform* t = transform_.Get();
    if (!t) return false;
    if (!captured) return true;
    switch (channel_) {
      case Channel::LocalScale:
        t->SetLocalScale(from_);
        break;
      case Channel::LocalPosition:
      case Channel::Punch:
        t->SetLocalPosition(from_);
        break;
      case Channel::Rotation:
        t->SetRotation(fromRotation_);
        break;
      case Channel::LocalRotation:
        t->SetLocalRotation(fromRotation_);
        break;
    }
    return true;
  }

 private:
  bool Write(Transform& t, float p, bool end) {
    switch (channel_) {
      case Channel::LocalScale:
        t.SetLocalScale(end ? to_ : from_ + (to_ - from_) * p);
        break;
      case Channel::LocalPosition:
        t.SetLocalPosition(end ? to_ : from_ + (to_ - from_) * p);
        break;
      case Channel::Punch: {
        if (end) {
          t.SetLocalPosition(from_);
          break;
        }
        Vector3 position = from_ + value_ * PunchShape(p, vibrato, elasticity);
        if (snapping) position = glm::round(position);
        t.SetLocalPosition(position);
        break;
      }
      case Channel::Rotation:
      case Channel::LocalRotation: {
        Quaternion q;
        if (end)
          q = FromEuler(to_);
        else if (mode == RotateMode::Fast)
          q = fromRotation_ * glm::angleAxis(angle_ * p, axis_);
        else
          q = FromEuler(from_ + (to_ - from_) * p);
        if (channel_ == Channel::Rotation)
          t.SetRotation(q);
        else
          t.SetLocalRotation(q);
        break;
      }
    }
    return true;
  }

  // What a frame reads, on one cache line after the base's.
  Ref<Transform> transform_;
  Channel channel_;
  double duration_;
  // Progress per second of the loop: a product per frame, not a quotient.
  double perSecond_;
  // Start and end: vectors, or Euler angles of rotations.
  Vector3 from_{0}, to_{0};
  // The end value, the relative change, or the punch.
  Vector3 value_;
  Quaternion fromRotation_ = IdentityRotation();
  Vector3 axis_ = vec3::forward;
  float angle_ = 0;
};

class CallTween : public TweenCore {
 public:
  double LoopDuration() const override { return 0; }
  bool Apply(double) override { return true; }
};

}  // namespace

class SequenceCore : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }

  double LoopDuration() const override {
    double d = intervalEnd_;
    for (const Entry& e : entries_) d = std::max(d, e.start + e.tween->TotalDuration());
    return d;
  }

  void Insert(double at, const std::shared_ptr<TweenCore>& tween) {
    if (!tween || tween.get() == this || tween->nested || tween->killed) return;
    tween->nested = true;
    if (tween->loops < 0) tween->loops = 1;
    lastStart_ = at;
    entries_.push_back({tween, at});
  }
  void AppendInterval(double seconds) { intervalEnd_ = LoopDuration() + std::max(0.0, seconds); }
  double LastStart() const { return lastStart_; }

  bool Apply(double t) override {
    const double d = LoopDuration();
    if (ease != Ease::Linear && d > 0) t = d * std::clamp(EaseValue(ease, static_cast<float>(t / d)), 0.0f, 1.0f);
    const bool forward = t >= last_;
    last_ = t;
    if (forward) {
      // Earlier entries first, so that a later one that starts at the same
      // time reads the values the earlier one left.
      for (Entry& e : entries_) {
        TweenCore& tw = *e.tween;
        if (tw.killed || t - e.start < -kEpsilon) continue;
        const double total = tw.TotalDuration();
        const double local = std::clamp(t - e.start, 0.0, total);
        if (e.active && local == tw.elapsed) continue;
        e.active = true;
        if (!tw.Goto(local)) return false;
        if (!e.done && local >= total - kEpsilon) {
          e.done = true;
          tw.FireComplete();
        }
      }
    } else {
      for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        Entry& e = *it;
        TweenCore& tw = *e.tween;
        if (tw.killed || !e.active) continue;
        const double local = std::min(t - e.start, tw.TotalDuration());
        e.done = false;
        if (local <= kEpsilon) {
          e.active = false;
          if (!tw.Unreach()) return false;
        } else if (local != tw.elapsed && !tw.Goto(local)) {
          return false;
        }
      }
    }
    return true;
  }

  // The last entry first, so that the first one's start values are the ones
  // that stay.
  bool Restore() override {
    bool ok = true;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (!it->active) continue;
      it->active = false;
      it->done = false;
      ok = it->tween->Unreach() && ok;
    }
    last_ = 0;
    return ok;
  }
  bool BeginLoop() override { return Restore(); }

  void MarkKilled() override {
    TweenCore::MarkKilled();
    for (Entry& e : entries_) e.tween->MarkKilled();
  }

 private:
  struct Entry {
    std::shared_ptr<TweenCore> tween;
    double start = 0;
    // Reached in the current pass.
    bool active = false;
    // Its completion callback ran in the current pass.
    bool done = false;
  };
  std::vector<Entry> entries_;
  double intervalEnd_ = 0;
  double lastStart_ = 0;
  // The loop time applied last, which tells the direction of play.
  double last_ = 0;
};

}  // namespace detail

// ------------------------------------------------------------------ handles

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
  if (core_) {
    core_->loops = count < 0 ? -1 : std::max(count, 1);
    core_->loopType = type;
  }
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  if (core_) core_->ignoreTimeScale = ignoreTimeScale;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (core_) core_->relative = relative;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  if (core_) core_->Kill(complete);
}
void Tween::Pause() {
  if (core_ && !core_->nested) core_->paused = true;
}
void Tween::Play() {
  if (core_ && !core_->nested) core_->paused = false;
}
void Tween::Rewind() {
  if (!core_ || core_->nested || core_->killed) return;
  core_->Unreach();
  core_->paused = true;
}
bool Tween::IsActive() const { return core_ && !core_->killed; }
bool Tween::IsPlaying() const { return IsActive() && !core_->paused; }

Sequence::Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(std::move(core)) {}

detail::SequenceCore* Sequence::Timeline() const {
  if (!core_) return nullptr;
  auto* s = dynamic_cast<detail::SequenceCore*>(core_.get());
  if (!s) throw InvalidOperationException("this handle holds a tween that is not a sequence");
  return s;
}

Sequence& Sequence::Append(const Tween& tween) {
  if (auto* s = Timeline()) s->Insert(s->LoopDuration(), tween.Core());
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* s = Timeline()) s->AppendInterval(seconds);
  return *this;
}
Sequence& Sequence::Insert(float seconds, const Tween& tween) {
  if (auto* s = Timeline()) s->Insert(std::max(0.0f, seconds), tween.Core());
  return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
  if (auto* s = Timeline()) s->Insert(s->LastStart(), tween.Core());
  return *this;
}

// --------------------------------------------------------------- factories

namespace {
std::shared_ptr<detail::TransformTween> Start(std::shared_ptr<detail::TransformTween> core, Transform& t) {
  t.GetWorld().GetModule<TweenModule>().Add(core);
  return core;
}
std::shared_ptr<detail::TransformTween> Make(Transform& t, detail::Channel c, const Vector3& v, float duration) {
  return Start(std::make_shared<detail::TransformTween>(t, c, v, duration), t);
}
}  // namespace

Tween DoScale(Transform& transform, const Vector3& to, float duration) {
  return Tween(Make(transform, detail::Channel::LocalScale, to, duration));
}
Tween DoLocalMove(Transform& transform, const Vector3& to, float duration) {
  return Tween(Make(transform, detail::Channel::LocalPosition, to, duration));
}
Tween DoRotate(Transform& transform, const Vector3& to, float duration, RotateMode mode) {
  auto core = Make(transform, detail::Channel::Rotation, to, duration);
  core->mode = mode;
  return Tween(core);
}
Tween DoLocalRotate(Transform& transform, const Vector3& to, float duration, RotateMode mode) {
  auto core = Make(transform, detail::Channel::LocalRotation, to, duration);
  core->mode = mode;
  return Tween(core);
}
Tween DoPunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity,
                      bool snapping) {
  auto core = Make(transform, detail::Channel::Punch, punch, duration);
  core->vibrato = vibrato;
  core->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  core->snapping = snapping;
  return Tween(core);
}

engine::Sequence Tweens::Sequence(Object* target) {
  auto core = std::make_shared<detail::SequenceCore>();
  if (target) core->target = Ref<Object>(target);
  World::Current().GetModule<TweenModule>().Add(core);
  return engine::Sequence(core);
}

void Tweens::Kill(Object* target, bool complete) { World::Current().GetModule<TweenModule>().Kill(target, complete); }

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
  auto core = std::make_shared<detail::CallTween>();
  core->delay = std::max(0.0f, seconds);
  core->onComplete = std::move(fn);
  core->ignoreTimeScale = ignoreTimeScale;
  World& world = World::Current();
  core->uncountedFrame = world.Time().frameCount;
  world.GetModule<TweenModule>().Add(core);
  return Tween(core);
}

// ------------------------------------------------------------------ module

void TweenModule::Add(std::shared_ptr<detail::TweenCore> core) { tweens_.push_back(std::move(core)); }

void TweenModule::OnContinuations() {
  const TimeState& time = world_.Time();
  // Tweens made by completion callbacks during this pass wait for the next.
  const std::size_t count = tweens_.size();
  // Tweens that left the running list: killed, or put in a sequence, in
  // this pass or since the last one. Most frames have none.
  std::size_t gone = 0;
  for (std::size_t i = 0; i < count; ++i) {
    detail::TweenCore* t = tweens_[i].get();
    if (t->nested || t->killed) {
      ++gone;
      continue;
    }
    const double dt = t->uncountedFrame == time.frameCount ? 0.0
                      : t->ignoreTimeScale                 ? time.unscaledDeltaTime
                                                           : time.deltaTime;
    t->Advance(dt);
    gone += t->killed || t->nested;
  }
  // One that a later tween's callback killed or nested after its own turn
  // is found in the next pass.
  if (gone > 0) std::erase_if(tweens_, [](const auto& t) { return t->killed || t->nested; });
}

void TweenModule::Kill(Object* target, bool complete) {
  if (!target) return;
  const Ref<Object> key(target);
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenCore> t = tweens_[i];
    if (!t->nested && !t->killed && t->target == key) t->Kill(complete);
  }
}

void TweenModule::OnShutdown() {
  for (auto& t : tweens_) t->MarkKilled();
  tweens_.clear();
}

}  // namespace engine
