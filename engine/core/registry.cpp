/*
 * Looks up types, fields and operations by name, and turns event listeners into bound calls and
 * back into JSON. The registry maps names and C++ types to getters, and a type's description is
 * built when it is first asked for. Loading a listener resolves its target, finds the operation in
 * the target type's description and decodes fixed arguments once; dumping writes the raw arguments
 * back.
 */
#include "engine/core/registry.h"

#include "engine/core/animator.h"
#include "engine/core/event.h"
#include "engine/core/serialized_behaviour.h"
#include "engine/core/world.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

// The first match wins, so if a type lists its base before its own operations, an inherited one
// hides a later one of the same name.
const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

// One pass is enough: Base() also copies the base's own bases, so the list already holds the
// indirect ones.
bool TypeInfo::DerivesFrom(std::type_index t) const {
  if (type == t) return true;
  for (auto b : bases)
    if (b == t) return true;
  return false;
}

Registry& Registry::Instance() {
  static Registry r;
  return r;
}

void Registry::Add(const std::string& name, std::type_index type, const TypeInfo& (*get)()) {
  // Compares getters, one per type, and throws before either map is touched.
  if (auto it = byName_.find(name); it != byName_.end() && it->second != get)
    throw InvalidOperationException("the type name '" + name + "' is registered for two types");
  byName_[name] = get;
  byType_[type] = get;
}

const TypeInfo* Registry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  const TypeInfo& info = it->second();
  // The registered name wins over the demangled one.
  const_cast<TypeInfo&>(info).name = name;
  return &info;
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  if (it == byType_.end()) return nullptr;
  // Goes back through the name so that the result carries the registered one. A type registered
  // under several names gets the first in alphabetical order.
  for (auto& [name, get] : byName_)
    if (get == it->second) return Find(name);
  return nullptr;
}

std::vector<const TypeInfo*> Registry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [name, get] : byName_) out.push_back(Find(name));
  return out;
}

namespace detail {

PersistentCall LoadPersistentCall(const Json& e, const std::vector<std::type_index>& eventArgs, LoadContext& c) {
  if (!e.is_object() || !e.contains("target") || !e.contains("method") || !e["method"].is_string())
    throw SceneLoadError("expected {\"target\": {\"ref\": PATH, \"component\": TYPE}, \"method\": NAME}");
  // Unknown keys are refused, so a misspelt "args" is reported instead of being silently dropped.
  for (auto it = e.begin(); it != e.end(); ++it)
    if (it.key() != "target" && it.key() != "method" && it.key() != "args")
      throw SceneLoadError("unknown key " + Quoted(it.key()) + " in a listener");
  Ref<Component> target;
  Codec<Ref<Component>>::Load(e["target"], target, c);
  if (!target) throw SceneLoadError("listener target is null");
  const TypeInfo* info = target->GetTypeInfo();
  const std::string name = e["method"].get<std::string>();
  const MethodInfo* m = info ? info->FindMethod(name) : nullptr;
  if (!m) throw SceneLoadError("'" + (info ? info->name : std::string("?")) + "' offers no operation " + Quoted(name));
  PersistentCall call;
  call.target = target;
  call.method = m;
  // Fixed arguments take precedence over what the event passes. Without them, an operation with
  // parameters needs exactly the event's types: one taking an int is refused on an event passing a
  // float. One without parameters fits any event.
  if (e.contains("args")) {
    call.hasStaticArgs = true;
    // The raw form is kept because the bound call cannot be turned back into JSON for the dump.
    call.rawArgs = e["args"];
    call.withArgs = m->bindArgs(e["args"], c);
  } else if (!m->params.empty() && m->params != eventArgs) {
    throw SceneLoadError("operation " + Quoted(name) + " needs \"args\": the event does not pass its parameters");
  }
  return call;
}

Json DumpPersistentCall(const PersistentCall& call, DumpContext& c) {
  Json j{{"target", call.target ? c.Reference(call.target.Get()) : Json(nullptr)},
         {"method", call.method ? call.method->name : ""}};
  if (call.hasStaticArgs) j["args"] = call.rawArgs;
  return j;
}

}  // namespace detail

}  // namespace engine
