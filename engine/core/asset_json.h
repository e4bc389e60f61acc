#pragma once
// Reading plain values (numbers, vectors, colours, rects, enum names) out of
// the JSON of an asset file with the same rules as scene fields.
#include <string>

#include "engine/core/message_text.h"
#include "engine/core/registry.h"

namespace engine::asset_json {

class PlainValueContext : public LoadContext {
 public:
  GameObject* ResolveObject(const std::string&) override { throw Unsupported(); }
  Component* ResolveComponent(const std::string&, const std::string&, std::type_index) override { throw Unsupported(); }
  Asset* LoadAsset(const std::string&, std::type_index) override { throw Unsupported(); }
  GameObject* LoadPrefab(const std::string&) override { throw Unsupported(); }

 private:
  static SceneLoadError Unsupported() { return SceneLoadError("references are not allowed here"); }
};

// Runs `load`, which reads what doc[key] names, with its errors prefixed by
// the file and the key.
template <class F>
decltype(auto) ForKey(const std::string& file, const std::string& key, F&& load) {
  try {
    return load();
  } catch (const SceneLoadError& e) {
    throw SceneLoadError(file + ": \"" + Printable(key) + "\": " + e.what());
  }
}

// Reads doc[key] into `out` when present; a bad value throws SceneLoadError
// naming the file and the key.
template <class T>
bool ReadKey(const Json& doc, const std::string& key, T& out, const std::string& file) {
  if (!doc.contains(key)) return false;
  PlainValueContext none;
  ForKey(file, key, [&] { Codec<T>::Load(doc[key], out, none); });
  return true;
}

// Throws SceneLoadError for a key of `doc` outside `known`.
void CheckKeys(const Json& doc, std::initializer_list<const char*> known, const std::string& file);

}  // namespace engine::asset_json
