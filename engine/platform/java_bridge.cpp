/*
 * Answers Java-style class, field and method requests from definitions held in memory. Instances
 * and classes are maps from a member's name to a function, and reading a field or calling a method
 * runs that function at that moment. The functions in detail note the step in the module, look the
 * member up and throw an error with a Java name when it is absent. The values at the end of the
 * chains come from the environment and system files of the host.
 */
#include "engine/platform/java_bridge.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace engine {

namespace {

// Fetched for each step, so definitions and recorded steps belong to whichever world is current at
// the time.
JavaBridgeModule& Bridge() { return World::Current().GetModule<JavaBridgeModule>(); }

// An unset variable and one set to nothing both give the empty string, so callers need only one
// test.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::shared_ptr<JavaInstance> NewInstance(std::string className) {
  auto o = std::make_shared<JavaInstance>();
  o->className = std::move(className);
  return o;
}

// The value is copied into the function and returned whatever the arguments are. A host value
// passed in is therefore fixed when the method is made, not when it is called.
JavaMethod Answer(JavaValue value) {
  return [value](const JavaArgs&) { return value; };
}

// The locale is made when the configuration's field is read, so that it
// shows the host's locale at that moment.
AndroidJavaObject NewLocale() {
  auto locale = NewInstance("java.util.Locale");
  locale->methods["getCountry"] = Answer(HostLocaleCountry());
  return AndroidJavaObject(locale);
}

// Built from the innermost object outwards, because each Answer needs the finished handle of the
// object it returns. Repeated calls give the same context, resources and configuration; only the
// locale is made anew for each read.
AndroidJavaObject NewActivity() {
  auto configuration = NewInstance("android.content.res.Configuration");
  configuration->fields["locale"] = [] { return JavaValue(NewLocale()); };
  auto resources = NewInstance("android.content.res.Resources");
  resources->methods["getConfiguration"] = Answer(AndroidJavaObject(configuration));
  auto context = NewInstance("android.app.Application");
  context->methods["getResources"] = Answer(AndroidJavaObject(resources));
  auto activity = NewInstance("android.app.Activity");
  activity->methods["getApplicationContext"] = Answer(AndroidJavaObject(context));
  return AndroidJavaObject(activity);
}

// The member name only feeds the message. The returned reference is good for as long as some
// handle keeps the instance alive.
const JavaInstance& Deref(const AndroidJavaObject& object, const std::string& member) {
  if (object.IsNull())
    throw NullReferenceException("Object reference not set to an instance of an object (a Java null asked for '" +
                                 member + "')");
  return *object.Instance();
}

}  // namespace

const std::string& AndroidJavaObject::ClassName() const { return Deref(*this, "its class").className; }

JavaBridgeModule::JavaBridgeModule(World&) {
  JavaClassDefinition player;
  AndroidJavaObject activity = NewActivity();
  // The captured handle shares ownership of the activity and, through it, of the whole chain, so
  // the chain lives as long as this field function does.
  player.staticFields["currentActivity"] = [activity] { return JavaValue(activity); };
  DefineClass(kAndroidPlayerClass, std::move(player));

  JavaClassDefinition timeZone;
  // Each call makes a new zone with the identifier read then; a zone already handed out keeps the
  // one it was made with.
  timeZone.staticMethods["getDefault"] = [](const JavaArgs&) {
    auto zone = NewInstance("java.util.TimeZone");
    zone->methods["getID"] = Answer(HostTimeZoneId());
    return JavaValue(AndroidJavaObject(zone));
  };
  DefineClass("java.util.TimeZone", std::move(timeZone));
}

// The reference points into the map, so it must not be used after RemoveClass has erased that
// name.
const JavaClassDefinition& JavaBridgeModule::Class(const std::string& name) const {
  auto it = classes_.find(name);
  if (it == classes_.end()) throw AndroidJavaException("java.lang.ClassNotFoundException: " + name);
  return it->second;
}

AndroidJavaClass::AndroidJavaClass(const std::string& className) : name_(className) {
  JavaBridgeModule& bridge = Bridge();
  // Noted before the lookup, so that a request for a missing class shows up in the steps too.
  bridge.steps.push_back("class " + className);
  bridge.Class(className);
}

namespace detail {

JavaValue JavaGetStatic(const std::string& className, const std::string& field) {
  JavaBridgeModule& bridge = Bridge();
  bridge.steps.push_back("static field " + className + "." + field);
  const JavaClassDefinition& c = bridge.Class(className);
  auto it = c.staticFields.find(field);
  if (it == c.staticFields.end()) throw AndroidJavaException("java.lang.NoSuchFieldError: no static field " + field);
  return it->second();
}

JavaValue JavaCallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
  JavaBridgeModule& bridge = Bridge();
  bridge.steps.push_back("static call " + className + "." + method);
  const JavaClassDefinition& c = bridge.Class(className);
  auto it = c.staticMethods.find(method);
  if (it == c.staticMethods.end())
    throw AndroidJavaException("java.lang.NoSuchMethodError: no static method " + method);
  return it->second(args);
}

// The null check comes before the step is noted, so a read on a null object throws and leaves no
// step, while a missing field on a real object does leave one.
JavaValue JavaGet(const AndroidJavaObject& object, const std::string& field) {
  const JavaInstance& o = Deref(object, field);
  Bridge().steps.push_back("field " + o.className + "." + field);
  auto it = o.fields.find(field);
  if (it == o.fields.end()) throw AndroidJavaException("java.lang.NoSuchFieldError: no field " + field);
  return it->second();
}

JavaValue JavaCall(const AndroidJavaObject& object, const std::string& method, const JavaArgs& args) {
  const JavaInstance& o = Deref(object, method);
  Bridge().steps.push_back("call " + o.className + "." + method);
  auto it = o.methods.find(method);
  if (it == o.methods.end()) throw AndroidJavaException("java.lang.NoSuchMethodError: no method " + method);
  return it->second(args);
}

}  // namespace detail

// For "de_AT.UTF-8" the underscore is at 2, the rest is "AT.UTF-8", and the cut at the dot leaves
// "AT". With no codeset or modifier the search finds nothing and the whole rest is kept.
std::string HostLocaleCountry() {
  std::string locale;
  // The first variable with any text decides, even if it names no territory: LC_ALL=C gives an
  // empty country although LANG may be de_AT.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale = Env(name); !locale.empty()) break;
  // language[_TERRITORY][.codeset][@modifier]
  const auto underscore = locale.find('_');
  if (underscore == std::string::npos) return "";
  const std::string rest = locale.substr(underscore + 1);
  return rest.substr(0, rest.find_first_of(".@"));
}

// Tries TZ, then /etc/timezone, then the target of the /etc/localtime link; a source that yields
// nothing usable passes on to the next.
std::string HostTimeZoneId() {
  auto fromPath = [](const std::string& path) -> std::string {
    const auto at = path.find("zoneinfo/");
    // 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Vienna" gives
    // "Europe/Vienna".
    return at == std::string::npos ? "" : path.substr(at + 9);
  };
  std::string tz = Env("TZ");
  if (!tz.empty()) {
    if (tz.front() == ':') tz.erase(0, 1);
    if (std::string zone = fromPath(tz); !zone.empty()) return zone;
    // Tested for emptiness again because a TZ of just ":" is empty by now. An absolute path
    // without a zoneinfo part is no identifier, so the search goes on.
    if (!tz.empty() && tz.front() != '/') return tz;
  }
  if (std::ifstream in("/etc/timezone"); in) {
    std::string line;
    if (std::getline(in, line) && !line.empty()) return line;
  }
  char target[4096];
  // readlink adds no terminating zero, so the string is built from the returned length. It returns
  // -1 when the path is missing or not a link.
  const ssize_t n = readlink("/etc/localtime", target, sizeof target - 1);
  if (n > 0) {
    if (std::string zone = fromPath(std::string(target, static_cast<std::size_t>(n))); !zone.empty()) return zone;
  }
  return "GMT";
}

}  // namespace engine
