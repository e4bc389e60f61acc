/*
 * Gives each object a life record that its handles share and may outlast it with: the constructor
 * points the record at the object, the destructor empties it.
 */
#include "engine/core/object.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

namespace {
std::int64_t nextId = 1;
}

Object::Object() : life_(std::make_shared<ObjectLife>()), id_(nextId++) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

std::string DemangledName(const char* mangled) {
  int status = 0;
  char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the mangled name when demangling fails; free accepts the null pointer left then.
  std::string name = status == 0 && out ? out : mangled;
  std::free(out);
  return name;
}

}  // namespace engine
