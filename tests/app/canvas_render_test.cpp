// Canvases drawn in a real window: every graphic's own mesh, in hierarchy
// order over the scene, with its texture, tint, group alpha and material.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui_toolkit/image.h"
#include "engine/ui_toolkit/sprite.h"
#include "engine/ui_toolkit/text.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"

using namespace engine;
using testing_support::HasHue;

namespace {

// Rects anchored at the canvas's lower-left corner, so positions are screen pixels.
std::string Rect(int x, int y, int w, int h) {
  return R"("rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) + "]}";
}

class CanvasRenderTest : public testing_support::WindowTest {
 protected:
  // Draws `frames` frames of an overlay canvas holding `children` (object
  // entries parented to "Canvas") in a world on the assets under `root`, and
  // reads the last one back.
  std::unique_ptr<Texture2D> DrawCanvas(const std::string& root, const std::string& children, int frames = 1) {
    World shaded(root);
    window->Attach(shaded);
    engine::Scene& scene = shaded.CreateScene("s");
    LoadSceneJson(shaded,
                  Json::parse(R"({ "objects": [
      { "name": "Canvas", "rect": {}, "components": [ { "type": "Canvas" } ] }, )" +
                              children + "] }"),
                  scene.GetName() + ".json", scene);
    shaded.RunFrames(frames);
    auto frame = window->ReadFrame();
    window->Attach(world);
    return frame;
  }
};

TEST_F(CanvasRenderTest, OverlayDrawsEveryGraphicOverTheSceneInHierarchyOrder) {
  LoadScene(R"({ "objects": [
    { "name": "Camera", "position": [0, 0, -10],
      "components": [ { "type": "Camera", "orthographic": true, "backgroundColor": [0, 0, 0, 1] } ] },
    { "name": "Cube", "scale": [4, 4, 4],
      "components": [ { "type": "MeshRenderer", "color": [0, 1, 0, 1] } ] },
    { "name": "Canvas", "rect": {}, "components": [ { "type": "Canvas" } ] },
    { "name": "Red", "parent": "Canvas", )" +
            Rect(270, 480, 200, 200) + R"(,
      "components": [ { "type": "Image", "color": [1, 0, 0, 1] } ] },
    { "name": "Blue", "parent": "Canvas", )" +
            Rect(370, 480, 100, 100) + R"(,
      "components": [ { "type": "Image", "color": [0, 0, 1, 1] } ] },
    { "name": "Faded", "parent": "Canvas", )" +
            Rect(100, 800, 100, 100) + R"(,
      "components": [ { "type": "CanvasGroup", "alpha": 0.5 } ] },
    { "name": "White", "parent": "Canvas/Faded", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      "components": [ { "type": "Image" } ] },
    { "name": "Hidden", "parent": "Canvas", "active": false, )" +
            Rect(100, 100, 100, 100) + R"(,
      "components": [ { "type": "Image" } ] },
    { "name": "Picture", "parent": "Canvas", )" +
            Rect(400, 150, 200, 100) + R"(,
      "components": [ { "type": "Image" } ] },
    { "name": "Label", "parent": "Canvas", )" +
            Rect(270, 850, 400, 100) + R"(,
      "components": [ { "type": "Text", "text": "HELLO", "fontSize": 60 } ] } ] })");
  // Left half green, right half yellow.
  Texture2D& texture = Texture2D::Create(2, 1);
  texture.Pixels() = {0, 255, 0, 255, 255, 255, 0, 255};
  Find("Canvas/Picture").GetComponent<Image>()->SetSprite(&Sprite::Create(&texture, {0, 0, 2, 1}));

  auto frame = Draw();
  ASSERT_TRUE(frame);
  auto at = [&](int x, int y) { return frame->GetPixel(x, y); };
  // The image covers the cube behind it; the cube shows beside it.
  EXPECT_EQ(at(200, 480), (Color32{255, 0, 0, 255}));
  EXPECT_TRUE(HasHue(at(270, 370), {1}));
  // A later sibling draws over an earlier one.
  EXPECT_EQ(at(400, 480), (Color32{0, 0, 255, 255}));
  // Half of white over black.
  const Color32 faded = at(100, 800);
  EXPECT_NEAR(faded.r, 128, 2);
  EXPECT_EQ(faded.r, faded.b);
  EXPECT_EQ(at(100, 100), (Color32{0, 0, 0, 255}));
  // The sprite's texture, stretched over the rectangle.
  EXPECT_EQ(at(320, 150), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(at(480, 150), (Color32{255, 255, 0, 255}));
  // The text: white glyph pixels inside its rectangle, and only there.
  int glyphPixels = 0, strayPixels = 0;
  for (int y = 760; y < 940; ++y)
    for (int x = 0; x < 540; ++x) {
      const bool inside = x >= 70 && x < 470 && y >= 800 && y < 900;
      const bool white = at(x, y).r > 200 && at(x, y).g > 200 && at(x, y).b > 200;
      (inside ? glyphPixels : strayPixels) += white && !(x >= 50 && x < 150 && y >= 750 && y < 850);
    }
  EXPECT_GT(glyphPixels, 500);
  EXPECT_EQ(strayPixels, 0);
}

TEST_F(CanvasRenderTest, SceneShaderDrawsWithItsMaterialsColoursByName) {
  testing_support::TempDir assets;
  assets.Write("shaders/Test/Flat.json", R"({ "colors": { "_Tint": [1, 1, 1, 1] }, "fragment": "shaders/flat.frag" })");
  assets.Write("shaders/flat.frag", R"(#version 330 core
uniform vec4 _Tint;
uniform sampler2D _MainTex;
in vec4 vColor;
in vec4 vUV0;
out vec4 fragColor;
void main() { fragColor = vec4(_Tint.rgb * texture(_MainTex, vUV0.xy).a, 1.0) + 0.0 * vColor; }
)");
  assets.Write("materials/flat.json", R"({ "shader": "Test/Flat", "colors": { "_Tint": [1, 0.5, 0, 1] } })");
  auto frame = DrawCanvas(assets.Path(), R"({ "name": "Overlay", "parent": "Canvas", )" + Rect(270, 480, 100, 100) +
                                             R"(, "components": [ { "type": "Image", "color": [0, 0, 1, 1],
        "material": { "asset": "materials/flat.json" } } ] })");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetPixel(270, 480), (Color32{255, 128, 0, 255}));
  EXPECT_EQ(frame->GetPixel(100, 100), (Color32{0, 0, 0, 255}));
}

// Shaders that do not build are the app's own error lines, once each, and
// what they would draw has the built-in look.
TEST_F(CanvasRenderTest, ShaderCompileAndLinkErrorsGoToTheErrorLogOnce) {
  testing_support::TempDir assets;
  assets.Write("shaders/Test/NoCompile.json", R"({ "fragment": "shaders/nocompile.frag" })");
  assets.Write("shaders/nocompile.frag", "#version 330 core\nvoid main() { this is not GLSL }\n");
  // A stage without main compiles; only linking fails.
  assets.Write("shaders/Test/NoLink.json", R"({ "fragment": "shaders/nolink.frag" })");
  assets.Write("shaders/nolink.frag", R"(#version 330 core
out vec4 fragColor;
void notMain() { fragColor = vec4(1.0); }
)");
  assets.Write("materials/nocompile.json", R"({ "shader": "Test/NoCompile" })");
  assets.Write("materials/nolink.json", R"({ "shader": "Test/NoLink" })");
  auto image = [](const char* name, int x, const char* color, const char* material) {
    return std::string(R"({ "name": ")") + name + R"(", "parent": "Canvas", )" + Rect(x, 480, 100, 100) +
           R"(, "components": [ { "type": "Image", "color": )" + color + R"(, "material": { "asset": ")" + material +
           R"(" } } ] })";
  };
  auto frame = DrawCanvas(assets.Path(),
                          image("A", 150, "[0, 0, 1, 1]", "materials/nocompile.json") + ", " +
                              image("B", 390, "[1, 0, 0, 1]", "materials/nolink.json"),
                          2);
  ASSERT_TRUE(frame);
  const std::vector<std::string> errors = log.Errors();
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0].rfind("shader 'Test/NoCompile' does not build: ", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("shader 'Test/NoLink' does not build: ", 0), 0u) << errors[1];
  EXPECT_EQ(frame->GetPixel(150, 480), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(frame->GetPixel(390, 480), (Color32{255, 0, 0, 255}));
}

}  // namespace
