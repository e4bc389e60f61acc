#pragma once
// How each field type reads from scene data, copies onto an instantiated
// clone, and writes into the state dump. Specialise Codec<T> for a new field
// type; records with a static Reflect are handled field by field.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/enum_traits.h"
#include "engine/core/errors.h"
#include "engine/core/math.h"
#include "engine/core/message_text.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;
class GameObject;
class Component;
class Asset;
class World;
struct TypeInfo;
template <class T>
const TypeInfo& TypeInfoOf();
template <class T>
class TypeBuilder;

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual GameObject* ResolveObject(const std::string& path) = 0;
  // typeName may be empty: then the first component deriving from `type`.
  virtual Component* ResolveComponent(const std::string& path, const std::string& typeName, std::type_index type) = 0;
  virtual Asset* LoadAsset(const std::string& path, std::type_index type) = 0;
  // The template object of a prefab file, for {"asset": "prefabs/x.json"}
  // given to a game-object or component field.
  virtual GameObject* LoadPrefab(const std::string& path) = 0;
};

class CopyContext {
 public:
  virtual ~CopyContext() = default;
  // The clone of an object inside the copied tree, or the object itself.
  virtual Object* Remap(Object* source) = 0;
};

class DumpContext {
 public:
  virtual ~DumpContext() = default;
  virtual Json Reference(const Object* object) = 0;
};

template <class T, class = void>
struct Codec;

// Plain values.
template <class T>
struct ValueCodec {
  static void Copy(const T& src, T& dst, CopyContext&) { dst = src; }
};

template <>
struct Codec<bool> : ValueCodec<bool> {
  static void Load(const Json& v, bool& out, LoadContext&) {
    if (!v.is_boolean()) throw SceneLoadError("expected true or false");
    out = v.get<bool>();
  }
  static Json Dump(bool v, DumpContext&) { return v; }
};

// Floats are written with the fewest digits that read back as the same
// float, so 0.19f dumps as 0.19 rather than as its double expansion.
template <class T>
Json DumpNumber(T v) {
  if constexpr (std::is_same_v<T, float>) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? Json(std::strtod(std::string(buf, end).c_str(), nullptr)) : Json(v);
  } else {
    return v;
  }
}

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> : ValueCodec<T> {
  static void Load(const Json& v, T& out, LoadContext&) {
    if (!v.is_number()) throw SceneLoadError("expected a number");
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_integral_v<T>) {
      if (!v.is_number_integer()) throw SceneLoadError("expected a whole number");
      // The library converts with a plain cast, which would wrap.
      const bool fits =
          v.is_number_unsigned() ? std::in_range<T>(v.get<std::uint64_t>()) : std::in_range<T>(v.get<std::int64_t>());
      if (!fits)
        throw SceneLoadError("expected a whole number from " + std::to_string(Limits::lowest()) + " to " +
                             std::to_string(Limits::max()));
    } else if (!(std::abs(v.get<double>()) <= static_cast<double>(Limits::max()))) {
      throw SceneLoadError("number out of range (too large for a " +
                           std::string(sizeof(T) == sizeof(float) ? "float" : "double") + ")");
    }
    out = v.get<T>();
  }
  static Json Dump(T v, DumpContext&) { return DumpNumber(v); }
};

template <>
struct Codec<std::string> : ValueCodec<std::string> {
  static void Load(const Json& v, std::string& out, LoadContext&) {
    if (!v.is_string()) throw SceneLoadError("expected a string");
    out = v.get<std::string>();
  }
  static Json Dump(const std::string& v, DumpContext&) { return v; }
};

template <int N>
struct VecCodec : ValueCodec<glm::vec<N, float>> {
  using V = glm::vec<N, float>;
  static void Load(const Json& v, V& out, LoadContext& c) {
    if (!v.is_array() || v.size() != N || !std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); }))
      throw SceneLoadError("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) Codec<float>::Load(v[i], out[i], c);
  }
  static Json Dump(const V& v, DumpContext&) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(DumpNumber(v[i] == 0.0f ? 0.0f : v[i]));
    return a;
  }
};
template <>
struct Codec<Vector2> : VecCodec<2> {};
template <>
struct Codec<Vector3> : VecCodec<3> {};
// Colours are four numbers; three are read as opaque.
template <>
struct Codec<Vector4> : ValueCodec<Vector4> {
  static void Load(const Json& v, Vector4& out, LoadContext& c) {
    if (v.is_array() && v.size() == 3) {
      Vector3 rgb;
      Codec<Vector3>::Load(v, rgb, c);
      out = Vector4(rgb, 1.0f);
      return;
    }
    VecCodec<4>::Load(v, out, c);
  }
  static Json Dump(const Vector4& v, DumpContext& c) { return VecCodec<4>::Dump(v, c); }
};

template <>
struct Codec<Rect> : ValueCodec<Rect> {
  static void Load(const Json& v, Rect& out, LoadContext& c) {
    Vector4 r;
    VecCodec<4>::Load(v, r, c);
    out = {r.x, r.y, r.z, r.w};
  }
  static Json Dump(const Rect& r, DumpContext&) { return Json::array({r.x, r.y, r.width, r.height}); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E> && HasEnumTraits<E>::value>> : ValueCodec<E> {
  static void Load(const Json& v, E& out, LoadContext&) {
    if (v.is_string()) {
      for (auto& [value, name] : EnumTraits<E>::Values())
        if (v.get<std::string>() == name) {
          out = value;
          return;
        }
    }
    std::string names;
    for (auto& [value, name] : EnumTraits<E>::Values()) names += (names.empty() ? "" : ", ") + std::string(name);
    throw SceneLoadError("expected one of " + names);
  }
  static Json Dump(E v, DumpContext&) { return EnumName(v); }
};

// A value that may be absent: null in scene data.
template <class T>
struct Codec<std::optional<T>> {
  static void Load(const Json& v, std::optional<T>& out, LoadContext& c) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    T value{};
    Codec<T>::Load(v, value, c);
    out = std::move(value);
  }
  static Json Dump(const std::optional<T>& v, DumpContext& c) { return v ? Codec<T>::Dump(*v, c) : Json(nullptr); }
  static void Copy(const std::optional<T>& src, std::optional<T>& dst, CopyContext& c) {
    if (!src) {
      dst.reset();
      return;
    }
    T value{};
    Codec<T>::Copy(*src, value, c);
    dst = std::move(value);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Load(const Json& v, std::vector<T>& out, LoadContext& c) {
    if (!v.is_array()) throw SceneLoadError("expected an array");
    out.clear();
    out.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      try {
        Codec<T>::Load(v[i], out[i], c);
      } catch (const SceneLoadError& e) {
        throw SceneLoadError("element " + std::to_string(i) + ": " + e.what());
      }
    }
  }
  static Json Dump(const std::vector<T>& v, DumpContext& c) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Codec<T>::Dump(e, c));
    return a;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, CopyContext& c) {
    dst.clear();
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) Codec<T>::Copy(src[i], dst[i], c);
  }
};

// References to game objects, components and assets.
template <class T>
struct Codec<Ref<T>> {
  static void Load(const Json& v, Ref<T>& out, LoadContext& c);
  static Json Dump(const Ref<T>& v, DumpContext& c) { return v ? c.Reference(v.Get()) : Json(nullptr); }
  static void Copy(const Ref<T>& src, Ref<T>& dst, CopyContext& c) {
    if (!src) {
      dst = src;
      return;
    }
    dst = Ref<T>(dynamic_cast<T*>(c.Remap(src.Get())));
  }
};

// Records (plain classes with a static Reflect) are objects of their fields.
template <class T>
struct RecordCodec {
  static void Load(const Json& v, T& out, LoadContext& c);
  static Json Dump(const T& v, DumpContext& c);
  static void Copy(const T& src, T& dst, CopyContext& c);
};

}  // namespace engine
