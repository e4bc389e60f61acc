/*
 * Checks sprites from two sides: how files become sprites and textures, including the ones that
 * must be refused, and how an image turns a sprite into mesh positions. The file tests write small
 * files into a temporary directory that serves as the world's asset root, load them by relative
 * path and compare values or error texts. The mesh tests set an image's properties, run a frame
 * and compare the distinct edges of the mesh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/render/image_file.h"
#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/image.h"
#include "engine/ui_toolkit/sprite.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

class SpriteFiles : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::LogCapture log;
  // Declared after the directory because it is built from its path; members are destroyed in
  // reverse, so the world goes before the directory does.
  std::unique_ptr<World> world = std::make_unique<World>(dir.Path());
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() + "/ui");
    WritePng(Texture2D(256, 128), dir.Path() + "/ui/sheet.png");
  }
  void Write(const std::string& path, const std::string& text) { dir.Write(path, text); }
};

TEST_F(SpriteFiles, JsonSpriteGivesRectBorderPaddingAndTheirTextureCoordinates) {
  Write("ui/button.json", R"({"texture": "ui/sheet.png", "rect": [32, 64, 128, 64], "border": [16, 8, 16, 8],
                              "padding": [4, 2, 4, 2], "pixelsPerUnit": 50, "packingMode": "Tight"})");
  const Sprite& s = *world->LoadAsset<Sprite>("ui/button.json");
  EXPECT_EQ(s.TextureWidth(), 256);
  EXPECT_EQ(s.GetRect(), (Rect{32, 64, 128, 64}));
  // The rect less its padding: 32 + 4, 64 + 2, 128 - 8 and 60 from 64 - 4.
  EXPECT_EQ(s.GetTextureRect(), (Rect{36, 66, 120, 60}));
  EXPECT_EQ(s.GetPixelsPerUnit(), 50);
  EXPECT_EQ(s.GetPackingMode(), SpritePackingMode::Tight);
  EXPECT_EQ(s.GetOuterUV(), Vector4(36 / 256.0f, 66 / 128.0f, 156 / 256.0f, 126 / 128.0f)) << "the texture rect";
  // Measured from the full rect, not from the padded one: left 32 + 16 = 48, right 160 - 16 = 144,
  // bottom 64 + 8 = 72, top 128 - 8 = 120.
  EXPECT_EQ(s.GetInnerUV(), Vector4(48 / 256.0f, 72 / 128.0f, 144 / 256.0f, 120 / 128.0f))
      << "the rect less its border";

  const Sprite& whole = *world->LoadAsset<Sprite>("ui/sheet.png");
  EXPECT_EQ(whole.GetRect(), (Rect{0, 0, 256, 128}));
  EXPECT_EQ(whole.GetOuterUV(), Vector4(0, 0, 1, 1));
  EXPECT_EQ(whole.GetPackingMode(), SpritePackingMode::Rectangle);

  // A size can stand in for a texture file, and is then what the coordinates are divided by: 16 /
  // 64 and 16 / 32.
  Write("ui/sized.json", R"({"textureSize": [64, 32], "rect": [0, 0, 16, 16]})");
  const Sprite& sized = *world->LoadAsset<Sprite>("ui/sized.json");
  EXPECT_EQ(sized.TextureHeight(), 32);
  EXPECT_EQ(sized.GetOuterUV(), Vector4(0, 0, 0.25f, 0.5f));

  // In turn: neither a texture nor a size, a border of three numbers, an unknown packing mode, and
  // a "pivot" field.
  for (const char* bad :
       {R"({"rect": [0, 0, 1, 1]})", R"({"textureSize": [8, 8], "border": [1, 2, 3]})",
        R"({"textureSize": [8, 8], "packingMode": "Loose"})", R"({"textureSize": [8, 8], "pivot": [0, 0]})"}) {
    Write("ui/bad.json", bad);
    // A new world for each text, because they share one path and an asset kept from an earlier
    // load could hide the failure.
    World fresh(dir.Path());
    EXPECT_THROW(fresh.LoadAsset<Sprite>("ui/bad.json"), SceneLoadError) << bad;
  }
}

// The decoder would set aside room for a chunk's declared length before
// finding the file too short for it.
TEST_F(SpriteFiles, PngChunkRunningPastTheEndOfTheFileFailsBeforeDecoding) {
  std::string png = testing_support::Slurp(dir.Path() + "/ui/sheet.png");
  // In a PNG chunk the four-byte length stands just before the type, so this is where the length
  // begins.
  const std::size_t idat = png.find("IDAT") - 4;
  // Lengths are stored high byte first, so this is 0x40000000 = 1073741824. The explicit 4 is
  // needed because the text contains zero bytes, which would otherwise end it.
  png.replace(idat, 4, std::string("\x40\x00\x00\x00", 4));  // 1 GB
  Write("ui/long_chunk.png", png);
  try {
    world->LoadAsset<Texture2D>("ui/long_chunk.png");
    ADD_FAILURE() << "loaded";
  } catch (const SceneLoadError& e) {
    EXPECT_STREQ(e.what(),
                 "ui/long_chunk.png: not a PNG image (a chunk of 1073741824 bytes runs past the end of the file)");
  }
}

// A few bytes of a file must not make a texture of gigabytes: both ways to
// size one stop at the same limit.
TEST_F(SpriteFiles, TexturesFromFilesAreAtMost8192PixelsEachWay) {
  // One side exactly at the limit must load; the next file is one pixel over it and must not.
  WritePng(Texture2D(Texture2D::kMaxFileSize, 1), dir.Path() + "/ui/widest.png");
  WritePng(Texture2D(1, Texture2D::kMaxFileSize + 1), dir.Path() + "/ui/too_tall.png");
  Write("ui/widest.json", R"({"textureSize": [8192, 1]})");
  EXPECT_EQ(world->LoadAsset<Texture2D>("ui/widest.png")->Width(), 8192);
  EXPECT_EQ(world->LoadAsset<Sprite>("ui/widest.json")->TextureWidth(), 8192);
  try {
    world->LoadAsset<Texture2D>("ui/too_tall.png");
    ADD_FAILURE() << "an image of 1 x 8193 pixels loaded";
  } catch (const SceneLoadError& e) {
    EXPECT_STREQ(e.what(), "ui/too_tall.png: an image of 1 x 8193 pixels; textures are at most 8192 x 8192");
  }
  // 1e30 does not fit an integer, so these sizes also test that such a number gets the same
  // message rather than a garbled size.
  for (const char* size : {"[8193, 1]", "[1, 1e30]", "[1e30, 1e30]"}) {
    Write("ui/huge.json", std::string(R"({"textureSize": )") + size + "}");
    World fresh(dir.Path());
    try {
      fresh.LoadAsset<Sprite>("ui/huge.json");
      ADD_FAILURE() << size << " loaded";
    } catch (const SceneLoadError& e) {
      EXPECT_STREQ(e.what(), "ui/huge.json: \"textureSize\" must be from 1 to 8192 pixels each way") << size;
    }
  }
}

class ImageMeshes : public testing_support::WorldTest {
 protected:
  Image* image = nullptr;
  void SetUp() override {
    world.Settings().screenWidth = 1000;
    world.Settings().screenHeight = 1000;
    LoadScene(R"({"objects": [
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
      {"name": "Image", "parent": "Canvas", "rect": {"sizeDelta": [100, 50]}, "components": [{"type": "Image"}]}]})");
    image = Find("Canvas/Image").GetComponent<Image>();
  }
  // The distinct x and y positions of the mesh, ascending.
  std::pair<std::set<float>, std::set<float>> Edges() {
    // The frame comes first, so that changes made since the last call reach the mesh.
    world.Tick();
    std::set<float> xs, ys;
    for (const UIVertex& v : image->GetCanvasRenderer().GetMesh().vertices) {
      xs.insert(v.position.x);
      ys.insert(v.position.y);
    }
    return {xs, ys};
  }
};

// Sprite lengths are sprite pixels; at a sprite ppu of 200 over the canvas
// reference of 100 (and a multiplier of 1) one canvas unit is 2 pixels.
TEST_F(ImageMeshes, SpriteLengthsBecomeCanvasUnitsThroughPixelsPerUnit) {
  Texture2D& tex = Texture2D::Create(100, 100);
  image->SetSprite(&Sprite::Create(&tex, {0, 0, 100, 50}, {20, 10, 20, 10}, {0, 0, 0, 0}, 200));
  EXPECT_EQ(image->GetPixelsPerUnit(), 2);
  image->SetType(ImageType::Sliced);
  // At 2 pixels per unit the borders of 20 and 10 pixels become 10 and 5 units, measured inward
  // from edges at 50 and 25.
  EXPECT_EQ(Edges(), (std::pair<std::set<float>, std::set<float>>{{-50, -40, 40, 50}, {-25, -20, 20, 25}}));
  image->SetPixelsPerUnitMultiplier(0.5f);  // now one unit per pixel: borders 20 and 10
  EXPECT_EQ(Edges(), (std::pair<std::set<float>, std::set<float>>{{-50, -30, 30, 50}, {-25, -15, 15, 25}}));
  image->GetRectTransform()->sizeDelta = {30, 50};  // narrower than both borders: they shrink to fit
  // Two borders of 20 need 40 units but have 30, so each shrinks to 15 and they meet at 0, leaving
  // three edges instead of four.
  EXPECT_EQ(Edges().first, (std::set<float>{-15, 0, 15}));

  image->SetType(ImageType::Simple);
  image->SetPreserveAspect(true);
  image->GetRectTransform()->sizeDelta = {100, 100};  // a 2:1 sprite in a square: full width, centred
  EXPECT_EQ(Edges(), (std::pair<std::set<float>, std::set<float>>{{-50, 50}, {-25, 25}}));
  image->SetType(ImageType::Filled);
  // A quarter of the 100 units is 25, and origin 1 fills from the right, so the mesh runs from 25
  // to 50.
  image->SetFillAmount(0.25f);
  image->SetFillOrigin(1);
  EXPECT_EQ(Edges().first, (std::set<float>{25, 50})) << "the right quarter";
}

}  // namespace
