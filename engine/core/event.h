#pragma once
// An event with ordered listeners: listeners bound in scene data (a target
// component and one of the operations its type offers to bindings) run
// first, in file order, then listeners added in code, in the order added.
//
// Changes made while the event is being invoked: listeners added run from
// the next invoke on; listeners removed are not called again, not even later
// in the same invoke; new scene bindings take over from the next invoke. A
// bound listener whose target has been destroyed is skipped. An event
// destroyed by one of its own listeners calls no further listeners.
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

struct PersistentCall {
  Ref<Component> target;
  const MethodInfo* method = nullptr;
  // Set when scene data gave fixed arguments; otherwise the event's own
  // arguments are passed (or none, for an operation without parameters).
  bool hasStaticArgs = false;
  // The operation with those fixed arguments bound in.
  std::function<void(void* self)> withArgs;
  Json rawArgs;
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  // A copy holds the same listeners; it is not running, whatever the source is.
  Event(const Event& other) : persistent_(other.Persistent()), runtime_(other.runtime_) {
    runtime_.insert(runtime_.end(), other.added_.begin(), other.added_.end());
    Bind();
  }
  // A running event is copied instead, so that its listeners stay where
  // they run.
  Event(Event&& other) noexcept {
    if (other.frame_) {
      *this = other;
      return;
    }
    persistent_ = std::move(other.persistent_);
    bound_ = std::move(other.bound_);
    runtime_ = std::move(other.runtime_);
    other.persistent_.clear();
    other.bound_.clear();
    other.runtime_.clear();
  }
  // Replaces every listener, as if all were removed and the other's added.
  Event& operator=(const Event& other) {
    if (this == &other) return *this;
    RemoveAllListeners();
    SetPersistent(other.Persistent());
    for (const Listener& l : other.runtime_) AddListener(l);
    for (const Listener& l : other.added_) AddListener(l);
    return *this;
  }
  Event& operator=(Event&& other) {
    if (this == &other) return *this;
    if (other.frame_) return *this = other;
    RemoveAllListeners();
    SetPersistent(std::move(other.persistent_));
    for (Listener& l : other.runtime_) AddListener(std::move(l));
    other.persistent_.clear();
    other.bound_.clear();
    other.runtime_.clear();
    return *this;
  }
  ~Event() {
    if (!frame_) return;
    // Destroyed by a listener: the lists move out to the outermost invoke,
    // so that the callable running now stays alive until it returns.
    auto keep = std::make_unique<Event>();
    keep->persistent_ = std::move(persistent_);
    keep->runtime_ = std::move(runtime_);
    keep->retired_ = std::move(retired_);
    frame_->halt |= kGone;
    frame_->orphan = keep.release();
  }

  // A listener added while the event runs waits until the outermost invoke
  // has returned, so that the running ones stay where they are.
  void AddListener(Listener l) {
    if (frame_) {
      added_.push_back(std::move(l));
      changed_ = true;
    } else {
      runtime_.push_back(std::move(l));
    }
  }
  void RemoveAllListeners() {
    // A running listener may be the one removing them all: it is kept until
    // the outermost invoke returns.
    if (frame_) {
      retired_.emplace_back().swap(runtime_);
      frame_->halt |= kRemoved;
      changed_ = true;
    }
    runtime_.clear();
    added_.clear();
  }
  std::size_t ListenerCount() const { return Persistent().size() + runtime_.size() + added_.size(); }

  void Invoke(Args... args) {
    Frame own;
    Frame& frame = *(frame_ ? frame_ : (frame_ = &own));
    ++frame.depth;
    struct Leave {
      Event& e;
      Frame& frame;
      ~Leave() {
        if ((frame.halt & kGone) || --frame.depth > 0) return;
        e.frame_ = nullptr;
        if (e.changed_) e.Settle();
      }
    } leave{*this, frame};
    // The bindings stay as they are while the event runs: new ones wait.
    for (const Bound *b = bound_.data(), *end = b + bound_.size(); b != end; ++b) {
      if (!b->life->object) continue;
      if (b->kind == Kind::Pass) [[likely]]
        reinterpret_cast<PassCall>(b->call)(b->member, b->self, args...);
      else if (b->kind == Kind::Plain)
        reinterpret_cast<PlainCall>(b->call)(b->member, b->self);
      else
        (*b->withArgs)(b->self);
      if (frame.halt & kGone) return;
    }
    // Removed listeners keep their place until the outermost invoke returns:
    // the loop stops at the removal instead.
    for (const Listener *l = runtime_.data(), *end = l + runtime_.size(); l != end; ++l) {
      (*l)(args...);
      if (frame.halt) return;
    }
  }

  static const std::vector<std::type_index>& ArgumentTypes() {
    static const std::vector<std::type_index> types{std::type_index(typeid(std::decay_t<Args>))...};
    return types;
  }

  // The listeners bound in scene data (the newest set, while one waits).
  const std::vector<PersistentCall>& Persistent() const { return pending_ ? *pending_ : persistent_; }
  // Replaces the listeners bound in scene data and resolves each one to its
  // target and operation here, once, instead of on every invoke.
  void SetPersistent(std::vector<PersistentCall> calls) {
    for (const PersistentCall& c : calls)
      if (c.method &&
          (c.hasStaticArgs ? !c.withArgs : !c.method->params.empty() && c.method->params != ArgumentTypes()))
        throw InvalidOperationException("operation '" + c.method->name + "' does not take the event's arguments");
    if (frame_) {
      pending_ = std::move(calls);
      changed_ = true;
      return;
    }
    persistent_ = std::move(calls);
    Bind();
  }

 private:
  using PassCall = void (*)(const MemberBytes&, void*, const std::decay_t<Args>&...);
  using PlainCall = void (*)(const MemberBytes&, void*);
  // Pass: the event's arguments go through; Plain: an operation without
  // parameters; Fixed: the arguments scene data gave.
  enum class Kind : unsigned char { Pass, Plain, Fixed };
  struct Bound {
    // The target's, kept alive by the call's handle; a call without a target
    // gets one whose object is always absent.
    const ObjectLife* life = nullptr;
    void* self = nullptr;
    // The operation's, copied here to save a look-up per call.
    void (*call)() = nullptr;
    MemberBytes member;
    const std::function<void(void*)>* withArgs = nullptr;
    Kind kind = Kind::Pass;
  };
  // The outermost invoke under way.
  enum : unsigned char { kGone = 1, kRemoved = 2 };
  struct Frame {
    int depth = 0;
    // Why the listeners after the running one are not called: the event was
    // destroyed (kGone) or its code listeners removed (kRemoved).
    unsigned char halt = 0;
    // The lists of the event, once a listener destroyed it.
    Event* orphan = nullptr;
    ~Frame() {
      if (orphan) Bury(orphan);
    }
  };
  // Kept out of the invoke's own code, like Settle.
  [[gnu::noinline]] static void Bury(Event* orphan) { delete orphan; }

  void Bind() {
    static const ObjectLife absent;
    bound_.clear();
    bound_.reserve(persistent_.size());
    for (const PersistentCall& c : persistent_) {
      Bound& b = bound_.emplace_back();
      b.life = &absent;
      Component* target = c.target.Get();
      if (!target || !c.method) continue;
      b.life = c.target.LifeRecord().get();
      b.self = c.method->self(target);
      b.call = c.method->call;
      b.member = c.method->member;
      b.withArgs = &c.withArgs;
      b.kind = c.hasStaticArgs ? Kind::Fixed : c.method->params.empty() ? Kind::Plain : Kind::Pass;
    }
  }
  // Rare, and kept out of the invoke's own code.
  [[gnu::noinline]] void Settle() {
    changed_ = false;
    retired_.clear();
    for (Listener& l : added_) runtime_.push_back(std::move(l));
    added_.clear();
    if (pending_) {
      persistent_ = std::move(*pending_);
      pending_.reset();
      Bind();
    }
  }

  std::vector<PersistentCall> persistent_;
  // One per persistent call, in the same order.
  std::vector<Bound> bound_;
  std::optional<std::vector<PersistentCall>> pending_;
  std::vector<Listener> runtime_;
  std::vector<Listener> added_;
  std::vector<std::vector<Listener>> retired_;
  // Something waits for the outermost invoke to return.
  bool changed_ = false;
  Frame* frame_ = nullptr;
};

namespace detail {
// Resolves one listener entry of scene data; checks that the method exists
// and that its parameters fit the event's arguments.
PersistentCall LoadPersistentCall(const Json& entry, const std::vector<std::type_index>& eventArgs, LoadContext& c);
Json DumpPersistentCall(const PersistentCall& call, DumpContext& c);
}  // namespace detail

template <class... Args>
struct Codec<Event<Args...>> {
  static void Load(const Json& v, Event<Args...>& out, LoadContext& c) {
    if (!v.is_object() || (v.contains("listeners") && !v["listeners"].is_array()))
      throw SceneLoadError("expected {\"listeners\": [...]}");
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "listeners") throw SceneLoadError("unknown key " + Quoted(it.key()) + " in an event");
    std::vector<PersistentCall> calls;
    if (v.contains("listeners")) {
      std::size_t i = 0;
      for (const Json& e : v["listeners"]) {
        try {
          calls.push_back(detail::LoadPersistentCall(e, Event<Args...>::ArgumentTypes(), c));
        } catch (const SceneLoadError& err) {
          throw SceneLoadError("listener " + std::to_string(i) + ": " + err.what());
        }
        ++i;
      }
    }
    out.SetPersistent(std::move(calls));
  }
  static Json Dump(const Event<Args...>& e, DumpContext& c) {
    Json a = Json::array();
    for (const auto& p : e.Persistent()) a.push_back(detail::DumpPersistentCall(p, c));
    return Json{{"listeners", a}, {"runtimeListeners", e.ListenerCount() - e.Persistent().size()}};
  }
  static void Copy(const Event<Args...>& src, Event<Args...>& dst, CopyContext& c) {
    std::vector<PersistentCall> calls = src.Persistent();
    for (auto& p : calls)
      if (p.target) p.target = Ref<Component>(dynamic_cast<Component*>(c.Remap(p.target.Get())));
    dst.SetPersistent(std::move(calls));
  }
};

}  // namespace engine
