/*
 * Builds materials, either in code or from a JSON file, and answers lookups of their properties. A
 * material copies its shader's default colours when constructed, so the loader must find the
 * shader first and then write the file's colours over those defaults. Bad input ends in a
 * SceneLoadError naming the file.
 */
#include "engine/render/material.h"

#include "engine/core/asset_json.h"
#include "engine/core/message_text.h"
#include "engine/core/scene_file.h"

namespace engine {

Material::Material(Shader* shader) : shader_(shader) {
  if (shader) colors_ = shader->ColorProperties();
}

Material& Material::Create(Shader* shader) { return World::Current().AddAsset(std::make_unique<Material>(shader)); }

bool Material::HasProperty(const std::string& name) const {
  // The shader is asked as well because colors_ holds only colours, not its other properties.
  return colors_.count(name) || (shader_ && shader_->HasProperty(name));
}

Color Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color(0) : it->second;
}

std::unique_ptr<Asset> LoadMaterialAsset(World& world, const std::string& path) {
  const Json doc = ReadAssetJson(world, path);
  const std::string file = Printable(path);
  // Must precede the key lookups below, which need an object.
  if (!doc.is_object()) throw SceneLoadError(file + ": expected an object");
  asset_json::CheckKeys(doc, {"shader", "colors", "mainTexture"}, file);
  std::string shaderName;
  if (!asset_json::ReadKey(doc, "shader", shaderName, file)) throw SceneLoadError(file + ": \"shader\" is required");
  Shader* shader = asset_json::ForKey(file, "shader", [&] { return Shader::Find(shaderName); });
  if (!shader)
    throw SceneLoadError(file + ": no shader " + Quoted(shaderName) + " (assets/shaders/" + Printable(shaderName) +
                         ".json)");
  auto material = std::make_unique<Material>(shader);
  if (doc.contains("colors")) {
    const Json& colors = doc["colors"];
    if (!colors.is_object()) throw SceneLoadError(file + ": \"colors\" is an object of name: [r, g, b, a]");
    for (auto c = colors.begin(); c != colors.end(); ++c) {
      Color value;
      asset_json::ReadKey(colors, c.key(), value, file + ": colors");
      material->SetColor(c.key(), value);
    }
  }
  std::string texture;
  if (asset_json::ReadKey(doc, "mainTexture", texture, file))
    material->SetMainTexture(
        asset_json::ForKey(file, "mainTexture", [&] { return world.LoadAsset<Texture2D>(texture); }));
  // "materials/x.json" gives "x". Without a slash, npos + 1 wraps to 0 and the whole path is kept;
  // without a dot, nothing is cut off.
  std::string name = path.substr(path.find_last_of('/') + 1);
  material->SetName(name.substr(0, name.rfind('.')));
  return material;
}

}  // namespace engine
