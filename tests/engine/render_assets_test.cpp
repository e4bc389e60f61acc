/*
 * Writes shader, material and image files into a temporary folder and checks what the engine makes
 * of them. Shaders are looked up by name and supply default colours, while materials name a shader
 * and override some of those defaults. The tests also fix where the two differ on failure: an
 * unknown shader name gives null, but a malformed shader file or a material with an unknown shader
 * throws.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

using namespace engine;

namespace {

// A world over a scratch assets folder of its own.
class RenderAssets : public ::testing::Test {
 protected:
  // Declared before the world, so it is destroyed after it and the folder outlasts whatever uses
  // it.
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  std::unique_ptr<World> world = std::make_unique<World>(dir.Path());

  void Write(const std::string& path, const std::string& text) { dir.Write(path, text); }
};

TEST_F(RenderAssets, ShadersAreFoundByNameOnceAndMissingOnesAreNull) {
  Write("shaders/UI/Overlay.json", R"({"colors": {"_Color": [1, 0, 0]}, "textures": ["_MainTex"],
                                      "fragment": "shaders/UI/overlay.frag"})");
  Write("shaders/UI/overlay.frag", "void main() {}");
  Shader* overlay = Shader::Find("UI/Overlay");
  ASSERT_NE(overlay, nullptr);
  // The same pointer, so the second lookup did not build another shader.
  EXPECT_EQ(Shader::Find("UI/Overlay"), overlay);
  EXPECT_EQ(overlay->GetName(), "UI/Overlay");
  EXPECT_EQ(overlay->FragmentSource(), "void main() {}");
  EXPECT_EQ(Shader::Find("UI/Missing"), nullptr);
  // Asked again because a remembered miss must still answer null.
  EXPECT_EQ(Shader::Find("UI/Missing"), nullptr);
  // The test writes no file for this one, yet it has to be found.
  ASSERT_NE(Shader::Find("UI/Default"), nullptr);

  Material& made = Material::Create(overlay);
  EXPECT_TRUE(made.HasProperty("_Color"));
  EXPECT_FALSE(made.HasProperty("_Tint"));
  // The file gives three numbers, and alpha is filled in as 1.
  EXPECT_EQ(made.GetColor("_Color"), Color(1, 0, 0, 1)) << "starts from the shader's default";
  made.SetColor("_Color", {0, 1, 0, 0.5f});
  EXPECT_EQ(made.GetColor("_Color"), Color(0, 1, 0, 0.5f));

  // The file exists but its key is unknown, so the lookup throws instead of answering null.
  Write("shaders/UI/Broken.json", R"({"colours": {}})");
  EXPECT_THROW(Shader::Find("UI/Broken"), SceneLoadError);
}

TEST_F(RenderAssets, MaterialFileNamesItsShaderColoursAndTexture) {
  Write("shaders/Tint.json", R"({"colors": {"_Color": [1, 1, 1, 1], "_Edge": [0, 0, 0, 1]}})");
  // 2 x 2: the file's first row (the top) is red, green; the bottom is blue, white.
  const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  // The last argument is the bytes per row: 2 pixels of 4 channels make 8.
  ASSERT_TRUE(stbi_write_png((dir.Path() + "/tex.png").c_str(), 2, 2, 4, px, 8));
  Write("materials/tint.json",
        R"({"shader": "Tint", "colors": {"_Color": [0.5, 0.5, 0.5, 1]}, "mainTexture": "tex.png"})");

  Material* m = world->LoadAsset<Material>("materials/tint.json");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetShader(), Shader::Find("Tint"));
  EXPECT_EQ(m->GetColor("_Color"), Color(0.5f, 0.5f, 0.5f, 1));
  // The material does not mention this colour, so the shader's default shows through.
  EXPECT_EQ(m->GetColor("_Edge"), Color(0, 0, 0, 1));
  Texture2D* tex = m->GetMainTexture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->Width(), 2);
  // Blue is the third pixel in the array, the start of the file's second row, so loading must have
  // flipped the rows.
  EXPECT_EQ(tex->GetPixel(0, 0), (Color32{0, 0, 255, 255})) << "row 0 is the bottom row";
  EXPECT_EQ(tex->GetPixel(0, 1), (Color32{255, 0, 0, 255}));

  Write("materials/lost.json", R"({"shader": "Nowhere"})");
  EXPECT_THROW(world->LoadAsset<Material>("materials/lost.json"), SceneLoadError);
}

}  // namespace
