#pragma once
// An event with ordered listeners: listeners bound in scene data (a target
// component and one of the operations its type offers to bindings) run
// first, in file order, then listeners added in code, in the order added.
// Listeners added while the event is being invoked run from the next invoke
// after it.
#include <any>
#include <functional>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

struct PersistentCall {
  Ref<Component> target;
  const MethodInfo* method = nullptr;
  // Set when scene data gave fixed arguments; otherwise the event's own
  // arguments are passed (or none, for an operation without parameters).
  bool hasStaticArgs = false;
  std::vector<std::any> staticArgs;
  Json rawArgs;
};

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // A listener added while the event runs waits until the outermost invoke
  // has returned, so that the running ones stay where they are.
  void AddListener(Listener l) { (invoking_ > 0 ? added_ : runtime_).push_back(std::move(l)); }
  void RemoveAllListeners() {
    // A running listener may be the one removing them all: it is kept until
    // the outermost invoke returns.
    if (invoking_ > 0) retired_.emplace_back().swap(runtime_);
    runtime_.clear();
    added_.clear();
  }
  std::size_t ListenerCount() const { return persistent_.size() + runtime_.size() + added_.size(); }

  void Invoke(Args... args) {
    const std::size_t np = persistent_.size();
    for (std::size_t i = 0; i < np && i < persistent_.size(); ++i) {
      const PersistentCall& call = persistent_[i];
      Component* target = call.target.Get();
      if (!target) continue;
      void* self = target->GetTypeInfo()->self(target);
      if (call.hasStaticArgs) {
        call.method->invoke(self, call.staticArgs);
      } else if (call.method->params.empty()) {
        static const std::vector<std::any> none;
        call.method->invoke(self, none);
      } else {
        call.method->invoke(self, std::vector<std::any>{std::any(std::decay_t<Args>(args))...});
      }
    }
    ++invoking_;
    struct Leave {
      Event& e;
      ~Leave() {
        if (--e.invoking_ > 0) return;
        e.retired_.clear();
        for (Listener& l : e.added_) e.runtime_.push_back(std::move(l));
        e.added_.clear();
      }
    } leave{*this};
    for (std::size_t i = 0; i < runtime_.size(); ++i) runtime_[i](args...);
  }

  std::vector<PersistentCall>& Persistent() { return persistent_; }
  const std::vector<PersistentCall>& Persistent() const { return persistent_; }

 private:
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> runtime_;
  std::vector<Listener> added_;
  std::vector<std::vector<Listener>> retired_;
  int invoking_ = 0;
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
    out.Persistent().clear();
    if (!v.contains("listeners")) return;
    const std::vector<std::type_index> argTypes{std::type_index(typeid(std::decay_t<Args>))...};
    std::size_t i = 0;
    for (const Json& e : v["listeners"]) {
      try {
        out.Persistent().push_back(detail::LoadPersistentCall(e, argTypes, c));
      } catch (const SceneLoadError& err) {
        throw SceneLoadError("listener " + std::to_string(i) + ": " + err.what());
      }
      ++i;
    }
  }
  static Json Dump(const Event<Args...>& e, DumpContext& c) {
    Json a = Json::array();
    for (const auto& p : e.Persistent()) a.push_back(detail::DumpPersistentCall(p, c));
    return Json{{"listeners", a}, {"runtimeListeners", e.ListenerCount() - e.Persistent().size()}};
  }
  static void Copy(const Event<Args...>& src, Event<Args...>& dst, CopyContext& c) {
    dst.Persistent() = src.Persistent();
    for (auto& p : dst.Persistent())
      if (p.target) p.target = Ref<Component>(dynamic_cast<Component*>(c.Remap(p.target.Get())));
  }
};

}  // namespace engine
