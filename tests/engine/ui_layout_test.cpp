/*
 * Checks where anchors, pivot, offset and size put a rectangle, first for children of a scaled
 * canvas and then for the canvas root itself. The parameterised test loads one small hierarchy,
 * writes a case's values into the child and compares its own rectangle and its world corners. A
 * grandchild stretched over the child must land on the same corners, which shows that the result
 * carries down the hierarchy.
 */
#include <gtest/gtest.h>

#include "engine/ui_toolkit/canvas.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// The size is the anchor span times the parent's size, plus sizeDelta. The rectangle's origin is
// its pivot, so its x is -pivot.x * width and its y is -pivot.y * height.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // Expected: the rectangle in its own space, and its world corners, which
  // on an overlay canvas are screen pixels.
  Rect rect;
  Vector2 worldMin, worldMax;
};

// A 1080 x 1920 screen with scale factor 2: the root rectangle is 540 x 960
// canvas units, each 2 pixels.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RectLayout : public WorldTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, ChildIsPlacedInTheCanvasRoot) {
  const LayoutCase& c = GetParam();
  world.Settings().screenWidth = 1080;
  world.Settings().screenHeight = 1920;
  // The grandchild's anchors span its parent with no size added, so it shares the child's corners
  // whatever the case.
  LoadScene(R"({"objects": [
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas", "scaleFactor": 2}]},
    {"name": "Child", "parent": "Canvas", "rect": {}},
    {"name": "Grandchild", "parent": "Canvas/Child", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]})");
  // The fields are written after loading and read back with no Tick between, so the results must
  // follow the fields at once.
  auto& child = *Find("Canvas/Child").GetRectTransform();
  child.anchorMin = c.anchorMin;
  child.anchorMax = c.anchorMax;
  child.pivot = c.pivot;
  child.anchoredPosition = c.anchoredPosition;
  child.sizeDelta = c.sizeDelta;

  EXPECT_EQ(child.GetRect(), c.rect);
  for (RectTransform* rt : {&child, Find("Canvas/Child/Grandchild").GetRectTransform()}) {
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corner 0 is the lower-left and corner 2 the upper-right.
    EXPECT_NEAR(corners[0].x, c.worldMin.x, 1e-3) << rt->GetName();
    EXPECT_NEAR(corners[0].y, c.worldMin.y, 1e-3) << rt->GetName();
    EXPECT_NEAR(corners[2].x, c.worldMax.x, 1e-3) << rt->GetName();
    EXPECT_NEAR(corners[2].y, c.worldMax.y, 1e-3) << rt->GetName();
    EXPECT_NEAR(corners[0].z, 0, 1e-5);
  }
}

// In WideBandWithMargins the width is 540 - 40 = 500 and the height 0 + 100. Its lower-left is
// (270 - 250, 480 - 50) = (20, 430) units, or pixel (40, 860). In CentredMovedAndPivoted the
// upper-left pivot sits at (270 + 10, 480 - 20) = (280, 460), so the left edge is at pixel 560 and
// the top at 920.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    ::testing::Values(
        LayoutCase{"Centred",
                   {.5f, .5f},
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 0},
                   {100, 50},
                   {-50, -25, 100, 50},
                   {440, 910},
                   {640, 1010}},
        LayoutCase{"CentredMovedAndPivoted",
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 1},
                   {10, -20},
                   {100, 50},
                   {0, -50, 100, 50},
                   {560, 820},
                   {760, 920}},
        LayoutCase{
            "Stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-270, -480, 540, 960}, {0, 0}, {1080, 1920}},
        // Stretched with the pivot at the lower-left: same place, origin at the corner.
        LayoutCase{
            "StretchedPivotCorner", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 540, 960}, {0, 0}, {1080, 1920}},
        LayoutCase{
            "LowerLeftOffset", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {20, 40}, {220, 140}},
        LayoutCase{"UpperRightInset",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -10},
                   {100, 100},
                   {-100, -100, 100, 100},
                   {860, 1700},
                   {1060, 1900}},
        LayoutCase{"WideBandWithMargins",
                   {0, .5f},
                   {1, .5f},
                   {.5f, .5f},
                   {0, 0},
                   {-40, 100},
                   {-250, -50, 500, 100},
                   {40, 860},
                   {1040, 1060}}),
    [](const auto& info) { return std::string(info.param.name); });

class CanvasRoot : public WorldTest {};

TEST_F(CanvasRoot, OverlayRootFollowsTheScreenAndScaleFactor) {
  world.Settings().screenWidth = 800;
  world.Settings().screenHeight = 600;
  // The pivot is off-centre on purpose: the root must still cover the screen from its lower-left
  // corner.
  LoadScene(R"({"objects": [{"name": "Canvas", "rect": {"pivot": [0.2, 0.7]}, "components": [{"type": "Canvas"}]}]})");
  auto& root = *Find("Canvas").GetRectTransform();
  auto& canvas = *Find("Canvas").GetComponent<Canvas>();
  EXPECT_EQ(root.GetRect().size(), Vector2(800, 600));
  world.Settings().screenWidth = 1000;
  canvas.scaleFactor = 4;
  // Lets a frame pass so the root takes up both changes: 1000 / 4 = 250 by 600 / 4 = 150 units.
  // Scaled by 4 again, the corners return to 1000 x 600 pixels.
  world.Tick();
  EXPECT_EQ(root.GetRect().size(), Vector2(250, 150));
  EXPECT_EQ(root.GetLossyScale(), Vector3(4));
  Vector3 corners[4];
  root.GetWorldCorners(corners);
  EXPECT_NEAR(glm::length(corners[0]), 0, 1e-4) << "lower-left at the screen's";
  EXPECT_NEAR(glm::length(corners[2] - Vector3(1000, 600, 0)), 0, 1e-3);
}

}  // namespace
