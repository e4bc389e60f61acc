#pragma once
// The Android Java bridge: class handles by class name, static field reads
// and static calls on a class, instance calls and instance field reads.
//
// Off the device the classes are host stand-ins that a world's
// JavaBridgeModule holds. It starts with the player class, whose static
// field "currentActivity" leads through getApplicationContext, getResources
// and getConfiguration to the configuration's "locale" (its getCountry is
// the host locale's country: LC_ALL, else LC_MESSAGES, else LANG), and
// "java.util.TimeZone" (getDefault, then getID: the host's time-zone
// identifier). Tests may define classes of their own or replace these.
//
// A missing class, method or field, or a value of the wrong kind, throws
// AndroidJavaException; a step on a null object throws
// NullReferenceException. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/world.h"

namespace engine {

class AndroidJavaException : public EngineError {
 public:
  using EngineError::EngineError;
};

struct JavaInstance;

// A reference to a Java object; the default one is Java's null.
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  explicit AndroidJavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}

  bool IsNull() const { return !instance_; }
  const std::string& ClassName() const;
  const std::shared_ptr<JavaInstance>& Instance() const { return instance_; }

  template <class R = void, class... A>
  R Call(const std::string& method, A&&... args) const;
  template <class R>
  R Get(const std::string& field) const;

 private:
  std::shared_ptr<JavaInstance> instance_;
};

using JavaValue = std::variant<std::monostate, bool, int, std::int64_t, double, std::string, AndroidJavaObject>;
using JavaArgs = std::vector<JavaValue>;
using JavaMethod = std::function<JavaValue(const JavaArgs&)>;
using JavaField = std::function<JavaValue()>;

struct JavaInstance {
  std::string className;
  std::map<std::string, JavaField> fields;
  std::map<std::string, JavaMethod> methods;
};

struct JavaClassDefinition {
  std::map<std::string, JavaField> staticFields;
  std::map<std::string, JavaMethod> staticMethods;
};

// The class of the engine's Android player, whose static field
// "currentActivity" holds the current activity.
inline constexpr const char* kAndroidPlayerClass = "org.protoplay.engine.PlayerActivity";

class JavaBridgeModule : public WorldModule {
 public:
  explicit JavaBridgeModule(World&);
  // Defines or replaces a class.
  void DefineClass(const std::string& name, JavaClassDefinition definition) { classes_[name] = std::move(definition); }
  void RemoveClass(const std::string& name) { classes_.erase(name); }
  const JavaClassDefinition& Class(const std::string& name) const;

  // Every bridge step in order ("class java.util.TimeZone",
  // "static call java.util.TimeZone.getDefault", "call ...", "static field
  // ...", "field ..."), for whoever needs to see what was asked.
  std::vector<std::string> steps;

 private:
  std::map<std::string, JavaClassDefinition> classes_;
};

class AndroidJavaClass {
 public:
  // Throws AndroidJavaException when there is no such class.
  explicit AndroidJavaClass(const std::string& className);
  const std::string& ClassName() const { return name_; }

  template <class R>
  R GetStatic(const std::string& field) const;
  template <class R = void, class... A>
  R CallStatic(const std::string& method, A&&... args) const;

 private:
  std::string name_;
};

// The host values the stand-ins answer, read afresh on every call.
std::string HostLocaleCountry();
std::string HostTimeZoneId();

namespace detail {
JavaValue JavaGetStatic(const std::string& className, const std::string& field);
JavaValue JavaCallStatic(const std::string& className, const std::string& method, const JavaArgs& args);
JavaValue JavaGet(const AndroidJavaObject& object, const std::string& field);
JavaValue JavaCall(const AndroidJavaObject& object, const std::string& method, const JavaArgs& args);

template <class R>
R JavaAs(const JavaValue& value, const std::string& where) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
    if (std::holds_alternative<std::monostate>(value)) return AndroidJavaObject();
    if (auto* o = std::get_if<AndroidJavaObject>(&value)) return *o;
    throw AndroidJavaException("java.lang.ClassCastException: " + where + " is not an object");
  } else if constexpr (std::is_same_v<R, std::string>) {
    // Java's null string reads as the empty one.
    if (std::holds_alternative<std::monostate>(value)) return std::string();
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    throw AndroidJavaException("java.lang.ClassCastException: " + where + " is not a java.lang.String");
  } else {
    if (auto* v = std::get_if<R>(&value)) return *v;
    throw AndroidJavaException("java.lang.ClassCastException: " + where + " is of another type");
  }
}
}  // namespace detail

template <class R, class... A>
R AndroidJavaObject::Call(const std::string& method, A&&... args) const {
  return detail::JavaAs<R>(detail::JavaCall(*this, method, JavaArgs{JavaValue(std::forward<A>(args))...}), method);
}

template <class R>
R AndroidJavaObject::Get(const std::string& field) const {
  return detail::JavaAs<R>(detail::JavaGet(*this, field), field);
}

template <class R>
R AndroidJavaClass::GetStatic(const std::string& field) const {
  return detail::JavaAs<R>(detail::JavaGetStatic(name_, field), field);
}

template <class R, class... A>
R AndroidJavaClass::CallStatic(const std::string& method, A&&... args) const {
  return detail::JavaAs<R>(detail::JavaCallStatic(name_, method, JavaArgs{JavaValue(std::forward<A>(args))...}),
                           method);
}

}  // namespace engine
