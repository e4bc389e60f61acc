/*
 * Finds shaders by name and reads them from JSON. Shader::Find maps a name to a file under
 * shaders/ and loads it through the world if it exists; otherwise it asks Builtins, which makes
 * its one known shader on demand. The loader checks the document's keys, fills the property lists
 * and reads each GLSL source as text, without compiling it.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/asset_files.h"
#include "engine/core/asset_json.h"
#include "engine/core/message_text.h"
#include "engine/core/scene_file.h"
#include "engine/render/builtins.h"

namespace engine {

namespace render_detail {

// The world owns the shader, and the map keeps a plain pointer so that later calls return the same
// object. An unknown name gives nullptr and is not cached.
Shader* Builtins::FindShader(const std::string& name) {
  if (auto it = shaders_.find(name); it != shaders_.end()) return it->second;
  if (name != "UI/Default") return nullptr;
  auto shader = std::make_unique<Shader>();
  shader->SetName(name);
  shader->DeclareColor("_Color", {1, 1, 1, 1});
  shader->DeclareTexture("_MainTex");
  Shader* raw = &world_.AddAsset(std::move(shader));
  shaders_[name] = raw;
  return raw;
}

Texture2D& Builtins::White() {
  if (!white_) {
    white_ = &world_.AddAsset(std::make_unique<Texture2D>(4, 4));
    white_->SetName("WhiteTexture");
  }
  return *white_;
}

}  // namespace render_detail

namespace {
std::string ShaderPath(const std::string& name) { return "shaders/" + name + ".json"; }

std::string ReadText(World& world, const std::string& path) {
  const std::string normal = NormalAssetPath(path);
  return ReadFileText(world.AssetsRoot() + "/" + normal, Printable(normal));
}
}  // namespace

// A friend of Shader, so that the JSON values can be read straight into its private members.
struct ShaderLoader {
  static std::unique_ptr<Asset> Load(World& world, const std::string& path) {
    const Json doc = ReadAssetJson(world, path);
    const std::string file = Printable(path);
    if (!doc.is_object()) throw SceneLoadError(file + ": expected an object");
    asset_json::CheckKeys(doc, {"colors", "textures", "vertex", "fragment"}, file);
    auto shader = std::make_unique<Shader>();
    std::string name = path;
    // Undoes ShaderPath: "shaders/UI/Glow.json" loses 8 characters in front and 5 at the end,
    // leaving "UI/Glow".
    if (name.starts_with("shaders/")) name = name.substr(8);
    if (name.ends_with(".json")) name.resize(name.size() - 5);
    shader->SetName(name);
    if (doc.contains("colors")) {
      const Json& colors = doc["colors"];
      if (!colors.is_object()) throw SceneLoadError(file + ": \"colors\" is an object of name: [r, g, b, a]");
      for (auto c = colors.begin(); c != colors.end(); ++c)
        asset_json::ReadKey(colors, c.key(), shader->colors_[c.key()], file + ": colors");
    }
    asset_json::ReadKey(doc, "textures", shader->textures_, file);
    // Holds the path of each GLSL file in turn; the text read from it goes to the stage's own
    // member, which otherwise stays empty.
    std::string source;
    for (auto [key, out] : {std::pair{"vertex", &shader->vertexSource_}, {"fragment", &shader->fragmentSource_}})
      if (asset_json::ReadKey(doc, key, source, file))
        *out = asset_json::ForKey(file, key, [&] { return ReadText(world, source); });
    return shader;
  }
};

std::unique_ptr<Asset> LoadShaderAsset(World& world, const std::string& path) {
  return ShaderLoader::Load(world, path);
}

Shader* Shader::Find(const std::string& name) {
  World& world = World::Current();
  const std::string path = NormalAssetPath(ShaderPath(name));
  // The file is tried first, so a shaders/UI/Default.json would take the place of the built-in
  // shader.
  if (std::filesystem::is_regular_file(world.AssetsRoot() + "/" + path)) return world.LoadAsset<Shader>(path);
  return render_detail::Builtins::Of(world).FindShader(name);
}

bool Shader::HasProperty(const std::string& name) const {
  return colors_.count(name) || std::find(textures_.begin(), textures_.end(), name) != textures_.end();
}

}  // namespace engine
