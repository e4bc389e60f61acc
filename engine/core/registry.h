#pragma once
// The component registry and field listing.
//
// Every component, data asset and serializable record lists its fields once,
// in a static Reflect(TypeBuilder<T>&) function, by the names the code uses.
// That one listing drives scene loading, instantiation (copying a template)
// and the state dump. Operations offered to event bindings in scene data are
// listed there too.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"

namespace engine {

using Json = nlohmann::json;

class Asset;
class LoadContext;
class CopyContext;
class DumpContext;

struct FieldInfo {
  std::string name;
  // False for public state that is dumped but neither loaded nor copied.
  bool serialized = true;
  std::function<void(void* self, const Json& value, LoadContext& ctx)> load;
  std::function<Json(const void* self, DumpContext& ctx)> dump;
  std::function<void(const void* src, void* dst, CopyContext& ctx)> copy;
};

// A member function pointer as raw bytes, whatever its class and type.
struct MemberBytes {
  alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
};

struct MethodInfo {
  std::string name;
  std::vector<std::type_index> params;
  // Decodes a listener's fixed arguments from scene data, once, into a call
  // that runs the operation with them on self.
  std::function<std::function<void(void* self)>(const Json& args, LoadContext& ctx)> bindArgs;
  // The self the calls below take, found once from the target object.
  void* (*self)(Object* target) = nullptr;
  // Runs the operation with arguments passed straight through: a
  // void (*)(const MemberBytes& member, void* self, const P&...) for the
  // decayed parameter types P listed above, kept erased here; events cast it
  // back once they have checked the parameters.
  void (*call)() = nullptr;
  // The member function `call` runs.
  MemberBytes member;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool isComponent = false;
  bool isAsset = false;
  bool isAbstract = false;
  int executionOrder = 0;
  // The frame loop's calls a behaviour type overrides (the kCall bits of behaviour.h),
  // so that passes skip the types that have nothing to do in them.
  std::uint8_t behaviourCalls = kAllBehaviourCalls;
  // Whether the type is one asked for by a component query (1 yes, 0 no,
  // -1 not yet known), by query id; filled as queries are answered.
  mutable std::vector<std::int8_t> componentQueries;
  // Where an editor's add-component menu offers the type ("UI/Button");
  // empty when it is not offered. Not inherited.
  std::string componentMenu;
  std::vector<std::type_index> required;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<std::type_index> bases;
  // Editor data of a data-asset type: the asset-creation menu entry that
  // offers it and the name a new asset gets. Empty when it has none.
  std::string assetMenuName;
  std::string assetFileName;
  std::function<std::unique_ptr<Object>()> create;
  // Moves a typed pointer to the most derived registered type, as void*.
  std::function<void*(Object*)> self;

  const FieldInfo* FindField(const std::string& n) const;
  const MethodInfo* FindMethod(const std::string& n) const;
  bool DerivesFrom(std::type_index t) const;
};

template <class T>
const TypeInfo& TypeInfoOf();

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // Inherits the fields and methods of a base type registered the same way.
  template <class B>
  TypeBuilder& Base() {
    const TypeInfo& b = TypeInfoOf<B>();
    info_.bases.push_back(b.type);
    for (auto t : b.bases) info_.bases.push_back(t);
    for (auto t : b.required) info_.required.push_back(t);
    if (b.executionOrder != 0 && info_.executionOrder == 0) info_.executionOrder = b.executionOrder;
    for (const FieldInfo& f : b.fields) {
      FieldInfo w = f;
      auto up = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
      auto cup = [](const void* p) -> const void* { return static_cast<const B*>(static_cast<const T*>(p)); };
      if (f.load) w.load = [l = f.load, up](void* s, const Json& v, LoadContext& c) { l(up(s), v, c); };
      if (f.dump) w.dump = [d = f.dump, cup](const void* s, DumpContext& c) { return d(cup(s), c); };
      if (f.copy) w.copy = [k = f.copy, up, cup](const void* s, void* d, CopyContext& c) { k(cup(s), up(d), c); };
      info_.fields.push_back(std::move(w));
    }
    // A base's operations keep their own self, found from the object.
    for (const MethodInfo& m : b.methods) info_.methods.push_back(m);
    return *this;
  }

  // A serialized field: loaded from scene data, copied on instantiate, dumped.
  template <class F>
  TypeBuilder& Field(const std::string& name, F T::*member);
  // Public state: dumped only.
  template <class F>
  TypeBuilder& State(const std::string& name, F T::*member);
  // Public state computed by a getter: dumped only.
  template <class G>
  TypeBuilder& StateFn(const std::string& name, G getter);
  // An operation that scene-data event listeners may name.
  template <class R, class... A>
  TypeBuilder& Method(const std::string& name, R (T::*method)(A...));
  // The same, with the member known when compiling: an event's call then
  // reaches it in one step instead of going through the member pointer.
  template <auto M>
  TypeBuilder& Method(const std::string& name);

  template <class R>
  TypeBuilder& Requires() {
    info_.required.push_back(typeid(R));
    return *this;
  }
  // Offers the data-asset type in the asset-creation menu at `menuName`;
  // new assets are called `fileName`.
  TypeBuilder& CreateAssetMenu(std::string fileName, std::string menuName) {
    info_.assetFileName = std::move(fileName);
    info_.assetMenuName = std::move(menuName);
    return *this;
  }
  TypeBuilder& ComponentMenu(const std::string& path) {
    info_.componentMenu = path;
    return *this;
  }
  // Lower values start (and update) first; the default is 0.
  TypeBuilder& ExecutionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }

 private:
  TypeInfo& info_;
};

// Maps registered names to their types.
class Registry {
 public:
  static Registry& Instance();
  void Add(const std::string& name, std::type_index type, const TypeInfo& (*get)());
  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::map<std::string, const TypeInfo& (*)()> byName_;
  std::map<std::type_index, const TypeInfo& (*)()> byType_;
};

namespace detail {
template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};
}  // namespace detail

template <class T>
const TypeInfo& TypeInfoOf() {
  static const TypeInfo info = [] {
    TypeInfo i;
    i.type = typeid(T);
    i.name = DemangledName(typeid(T).name());
    if (auto pos = i.name.rfind("::"); pos != std::string::npos) i.name = i.name.substr(pos + 2);
    i.isComponent = std::is_base_of_v<Component, T>;
    i.isAsset = std::is_base_of_v<Asset, T>;
    i.isAbstract = std::is_abstract_v<T>;
    if constexpr (std::is_base_of_v<Behaviour, T>) i.behaviourCalls = BehaviourCallsOf<T>();
    if constexpr (std::is_base_of_v<Object, T>) {
      if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        i.create = [] { return std::unique_ptr<Object>(new T()); };
      i.self = [](Object* o) -> void* { return static_cast<void*>(dynamic_cast<T*>(o)); };
    }
    TypeBuilder<T> b(i);
    if constexpr (detail::HasReflect<T>::value) T::Reflect(b);
    return i;
  }();
  return info;
}

// Makes T known to scene data under `name` (its class name without
// namespace, by convention). Called from a registration function; naming the
// same type again is harmless, naming another type the same way throws.
template <class T>
void RegisterType(const std::string& name) {
  Registry::Instance().Add(name, typeid(T), &TypeInfoOf<T>);
}

}  // namespace engine

#include "engine/core/codec.h"

namespace engine {

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::Field(const std::string& name, F T::*member) {
  FieldInfo f;
  f.name = name;
  f.load = [member](void* s, const Json& v, LoadContext& c) { Codec<F>::Load(v, static_cast<T*>(s)->*member, c); };
  f.dump = [member](const void* s, DumpContext& c) { return Codec<F>::Dump(static_cast<const T*>(s)->*member, c); };
  f.copy = [member](const void* s, void* d, CopyContext& c) {
    Codec<F>::Copy(static_cast<const T*>(s)->*member, static_cast<T*>(d)->*member, c);
  };
  info_.fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::State(const std::string& name, F T::*member) {
  FieldInfo f;
  f.name = name;
  f.serialized = false;
  f.dump = [member](const void* s, DumpContext& c) { return Codec<F>::Dump(static_cast<const T*>(s)->*member, c); };
  info_.fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class G>
TypeBuilder<T>& TypeBuilder<T>::StateFn(const std::string& name, G getter) {
  FieldInfo f;
  f.name = name;
  f.serialized = false;
  f.dump = [getter](const void* s, DumpContext& c) {
    auto v = std::invoke(getter, *static_cast<const T*>(s));
    return Codec<std::decay_t<decltype(v)>>::Dump(v, c);
  };
  info_.fields.push_back(std::move(f));
  return *this;
}

namespace detail {
template <class T, class M, class... P>
void CallMember(const MemberBytes& bytes, void* self, const P&... args) {
  M member;
  std::memcpy(&member, bytes.bytes, sizeof member);
  (static_cast<T*>(self)->*member)(args...);
}

template <class M>
struct MemberSignature;
template <class C, class R, class... A>
struct MemberSignature<R (C::*)(A...)> {
  template <class T>
  using On = R (T::*)(A...);
  template <class T, auto M>
  static void Call(const MemberBytes&, void* self, const std::decay_t<A>&... args) {
    (static_cast<T*>(self)->*M)(args...);
  }
};
}  // namespace detail

template <class T>
template <auto M>
TypeBuilder<T>& TypeBuilder<T>::Method(const std::string& name) {
  using Signature = detail::MemberSignature<decltype(M)>;
  Method(name, static_cast<typename Signature::template On<T>>(M));
  info_.methods.back().call = reinterpret_cast<void (*)()>(&Signature::template Call<T, M>);
  return *this;
}

template <class T>
template <class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::Method(const std::string& name, R (T::*method)(A...)) {
  static_assert(std::is_base_of_v<Object, T>, "operations are offered by components");
  using Member = R (T::*)(A...);
  static_assert(sizeof(Member) <= sizeof(MemberBytes::bytes) && std::is_trivially_copyable_v<Member>);
  MethodInfo m;
  m.name = name;
  m.params = {std::type_index(typeid(std::decay_t<A>))...};
  m.bindArgs = [method](const Json& args, LoadContext& c) -> std::function<void(void*)> {
    if (!args.is_array() || args.size() != sizeof...(A))
      throw SceneLoadError("expected " + std::to_string(sizeof...(A)) + " argument(s)");
    std::tuple<std::decay_t<A>...> values;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (Codec<std::decay_t<A>>::Load(args[I], std::get<I>(values), c), ...);
    }
    (std::index_sequence_for<A...>{});
    return [method, values = std::move(values)](void* s) {
      std::apply([&](const auto&... v) { (static_cast<T*>(s)->*method)(v...); }, values);
    };
  };
  m.self = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
  m.call = reinterpret_cast<void (*)()>(&detail::CallMember<T, Member, std::decay_t<A>...>);
  std::memcpy(m.member.bytes, &method, sizeof method);
  info_.methods.push_back(std::move(m));
  return *this;
}

}  // namespace engine

#include "engine/core/asset.h"
#include "engine/core/game_object.h"

namespace engine {

template <class T>
void Codec<Ref<T>>::Load(const Json& v, Ref<T>& out, LoadContext& c) {
  if (v.is_null()) {
    out = nullptr;
    return;
  }
  if constexpr (std::is_base_of_v<Asset, T>) {
    if (!v.is_object() || !v.contains("asset") || !v["asset"].is_string())
      throw SceneLoadError("expected {\"asset\": PATH}");
    Asset* a = c.LoadAsset(v["asset"].get<std::string>(), typeid(T));
    T* t = dynamic_cast<T*>(a);
    if (!t)
      throw SceneLoadError("asset " + Quoted(v["asset"].get<std::string>()) + " is not a " + TypeInfoOf<T>().name);
    out = Ref<T>(t);
  } else {
    const bool prefab = v.is_object() && v.contains("asset") && v["asset"].is_string();
    if (!prefab && (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()))
      throw SceneLoadError("expected {\"ref\": PATH} or a prefab {\"asset\": PATH}");
    const std::string path = prefab ? v["asset"].get<std::string>() : v["ref"].get<std::string>();
    GameObject* prefabRoot = prefab ? c.LoadPrefab(path) : nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      if (v.contains("component")) throw SceneLoadError("expected a game object, not a component");
      out = Ref<T>(prefab ? prefabRoot : c.ResolveObject(path));
    } else if (prefab) {
      std::string typeName =
          v.contains("component") && v["component"].is_string() ? v["component"].get<std::string>() : "";
      T* t = nullptr;
      for (auto& comp : prefabRoot->Components())
        if (auto* cand = dynamic_cast<T*>(comp.get());
            cand && (typeName.empty() || (comp->GetTypeInfo() && comp->GetTypeInfo()->name == typeName))) {
          t = cand;
          break;
        }
      if (!t)
        throw SceneLoadError("prefab " + Quoted(path) + " has no " +
                             (typeName.empty() ? TypeInfoOf<T>().name : Quoted(typeName)));
      out = Ref<T>(t);
    } else {
      static_assert(std::is_base_of_v<Component, T>, "references are to game objects, components or assets");
      std::string typeName;
      if (v.contains("component")) {
        if (!v["component"].is_string()) throw SceneLoadError("expected a component type name");
        typeName = v["component"].get<std::string>();
      }
      Component* comp = c.ResolveComponent(path, typeName, typeid(T));
      T* t = dynamic_cast<T*>(comp);
      if (!t)
        throw SceneLoadError("component " + Quoted(typeName) + " on " + Quoted(path) + " is not a " +
                             TypeInfoOf<T>().name);
      out = Ref<T>(t);
    }
  }
}

template <class T>
void RecordCodec<T>::Load(const Json& v, T& out, LoadContext& c) {
  if (!v.is_object()) throw SceneLoadError("expected an object");
  const TypeInfo& info = TypeInfoOf<T>();
  for (auto it = v.begin(); it != v.end(); ++it) {
    const FieldInfo* f = info.FindField(it.key());
    if (!f || !f->serialized) throw SceneLoadError("unknown field " + Quoted(it.key()) + " of " + info.name);
    try {
      f->load(&out, it.value(), c);
    } catch (const SceneLoadError& e) {
      throw SceneLoadError(Printable(it.key()) + ": " + e.what());
    }
  }
}

template <class T>
Json RecordCodec<T>::Dump(const T& v, DumpContext& c) {
  Json o = Json::object();
  for (const FieldInfo& f : TypeInfoOf<T>().fields) o[f.name] = f.dump(&v, c);
  return o;
}

template <class T>
void RecordCodec<T>::Copy(const T& src, T& dst, CopyContext& c) {
  for (const FieldInfo& f : TypeInfoOf<T>().fields)
    if (f.copy) f.copy(&src, &dst, c);
}

template <class T>
struct Codec<T, std::enable_if_t<detail::HasReflect<T>::value && !std::is_base_of_v<Object, T>>> : RecordCodec<T> {};

}  // namespace engine
