/*
 * Compares the keys of a JSON object with the allowed names and throws at the first stranger, so a
 * misspelt key is reported instead of being silently ignored.
 */
#include "engine/core/asset_json.h"

#include "engine/core/message_text.h"

namespace engine::asset_json {

void CheckKeys(const Json& doc, std::initializer_list<const char*> known, const std::string& file) {
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    bool ok = false;
    std::string list;
    for (const char* k : known) {
      ok = ok || it.key() == k;
      list += (list.empty() ? "" : ", ") + std::string(k);
    }
    if (!ok) throw SceneLoadError(file + ": unknown key " + Quoted(it.key()) + " (expected " + list + ")");
  }
}

}  // namespace engine::asset_json
