#pragma once
// An event with ordered listeners: listeners bound in scene data (a target
// component and one of the operations its type offers to bindings) run
// first, in file order, then listeners added in code, in the order added.
// Listeners added while the event is being invoked run from the next invoke.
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

  void AddListener(Listener l) { runtime_.push_back(std::move(l)); }
  void RemoveAllListeners() { runtime_.clear(); }
  std::size_t ListenerCount() const { return persistent_.size() + runtime_.size(); }

  void Invoke(Args... args) {
    const std::size_t np = persistent_.size();
    for (std::size_t i = 0; i < np && i < persistent_.size(); ++i) {
      PersistentCall call = persistent_[i];
      if (!call.target) continue;
      Component& target = *call.target;
      void* self = target.GetTypeInfo()->self(&target);
      if (call.hasStaticArgs) {
        std::vector<std::any> a = call.staticArgs;
        call.method->invoke(self, a);
      } else if (call.method->params.empty()) {
        std::vector<std::any> a;
        call.method->invoke(self, a);
      } else {
        std::vector<std::any> a{std::any(std::decay_t<Args>(args))...};
        call.method->invoke(self, a);
      }
    }
    const std::size_t nr = runtime_.size();
    for (std::size_t i = 0; i < nr && i < runtime_.size(); ++i) {
      Listener l = runtime_[i];
      l(args...);
    }
  }

  std::vector<PersistentCall>& Persistent() { return persistent_; }
  const std::vector<PersistentCall>& Persistent() const { return persistent_; }

 private:
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> runtime_;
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
      if (it.key() != "listeners") throw SceneLoadError("unknown key '" + it.key() + "' in an event");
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
