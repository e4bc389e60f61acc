// The GL renderer executing draw lists made by hand: clip rectangles, and
// meshes uploaded only when their revision changes.
#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <vector>

#include "engine/render/draw_list.h"
#include "support/window_fixture.h"

using namespace engine;

namespace {

class DrawListRenderTest : public testing_support::WindowTest {
 protected:
  // A quad over the whole 200 x 100 frame, in the overlay's screen pixels.
  std::vector<UiDrawVertex> quad{{{0, 0, 0}, {255, 255, 255, 255}, {0, 0, 0, 0}},
                                 {{0, 100, 0}, {255, 255, 255, 255}, {0, 1, 0, 0}},
                                 {{200, 100, 0}, {255, 255, 255, 255}, {1, 1, 0, 0}},
                                 {{200, 0, 0}, {255, 255, 255, 255}, {1, 0, 0, 0}}};
  std::vector<std::uint32_t> indices{0, 1, 2, 2, 3, 0};
  std::uint64_t id = DrawMesh::NewId();

  DrawList List(std::uint64_t revision, const Color& color) {
    DrawList list;
    list.width = 200;
    list.height = 100;
    DrawPass& overlay = list.passes.emplace_back();
    overlay.viewProjection = glm::ortho(0.0f, 200.0f, 0.0f, 100.0f, -1.0f, 1.0f);
    DrawItem& item = overlay.items.emplace_back();
    item.mesh = {id, revision, MeshFormat::Ui, {}, {}, quad, indices};
    item.material.colors = {{"_Color", color}};
    item.clip = ClipRect{0, 0, 100, 100};
    return list;
  }
  std::unique_ptr<Texture2D> Run(const DrawList& list) {
    window->Renderer().Draw(list);
    return window->ReadFrame();
  }
};

TEST_F(DrawListRenderTest, ClipKeepsTheItemInsideAndUnchangedMeshesAreNotUploadedAgain) {
  const int before = window->Renderer().MeshUploads();
  auto frame = Run(List(1, {1, 0, 0, 1}));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetPixel(50, 50), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(frame->GetPixel(150, 50), (Color32{0, 0, 0, 255})) << "outside the clip rectangle";
  EXPECT_EQ(window->Renderer().MeshUploads(), before + 1);

  // A new colour is a uniform: the mesh stays on the GPU.
  frame = Run(List(1, {0, 1, 0, 1}));
  EXPECT_EQ(frame->GetPixel(50, 50), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(window->Renderer().MeshUploads(), before + 1);

  // So is the tint, which multiplies the vertex colours (a fade over black).
  DrawList tinted = List(1, {1, 1, 1, 1});
  tinted.passes[0].items[0].tint = {0, 1, 0, 0.5f};
  frame = Run(tinted);
  EXPECT_NEAR(frame->GetPixel(50, 50).g, 128, 1);
  EXPECT_EQ(frame->GetPixel(50, 50).r, 0);
  EXPECT_EQ(window->Renderer().MeshUploads(), before + 1);

  // New vertex colours under a new revision are drawn.
  for (UiDrawVertex& v : quad) v.color = {0, 0, 255, 255};
  frame = Run(List(2, {1, 1, 1, 1}));
  EXPECT_EQ(frame->GetPixel(50, 50), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(window->Renderer().MeshUploads(), before + 2);
}

}  // namespace
