/*
 * Loads a scene with three cameras and two virtual cameras, lets the selector start on the first
 * tick, then compares sizes and fields of view with hand-worked numbers. Screen size and
 * projection are set before loading, because the fit runs only at that start and later screen
 * changes are ignored. The remaining tests cover empty lists and a missing main camera.
 */
#include "ui/camera_rect_selector.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "support/fixture.h"

using namespace engine;

namespace {

// Rows are filled by position, so the field order matters. A result equal to its starting value
// means the fit left that lens alone.
struct FitCase {
  int width, height;
  bool mainOrthographic;
  // Orthographic sizes of Main (5) and Side (3), the perspective field of
  // view (60), and the two lenses: orthographic (4) and perspective (50).
  float main, side, fov, lensSize, lensFov;
};

// The TEST_F cases share this fixture but must not call GetParam, which is valid only inside a
// TEST_P.
class CameraFitTest : public testing_support::WorldTest, public ::testing::WithParamInterface<FitCase> {
 protected:
  // `lists` is pasted into the selector's JSON object, so it must be bare fields without outer
  // braces. Nothing is fitted until the caller ticks the world, which leaves room to alter the
  // scene first.
  void Load(int width, int height, bool mainOrthographic, const std::string& lists) {
    world.Settings().screenWidth = width;
    world.Settings().screenHeight = height;
    LoadScene(std::string(R"({"objects": [
      {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 5,
       "orthographic": )") +
              (mainOrthographic ? "true" : "false") +
              R"(}]},
      {"name": "Side", "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 3}]},
      {"name": "Wide", "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "LensSize", "components": [{"type": "VirtualCamera", "orthographic": true, "orthographicSize": 4}]},
      {"name": "LensFov", "components": [{"type": "VirtualCamera", "fieldOfView": 50}]},
      {"name": "Fit", "components": [{"type": "CameraRectSelector", )" +
              lists + "}]}]}");
  }
  Camera& Cam(const char* path) { return *Find(path).GetComponent<Camera>(); }
  VirtualCamera& Lens(const char* path) { return *Find(path).GetComponent<VirtualCamera>(); }
};

// Main is both a listed camera and the source of the orthographic size, and it comes first.
// Reading its size after widening it would give Side 6.25 * 1.25 = 7.8125 instead of 6.25.
constexpr const char* kAll = R"("_cameras": [
    {"ref": "Main", "component": "Camera"}, {"ref": "Side", "component": "Camera"},
    {"ref": "Wide", "component": "Camera"}],
  "_virtualCameras": [
    {"ref": "LensSize", "component": "VirtualCamera"}, {"ref": "LensFov", "component": "VirtualCamera"}])";

TEST_P(CameraFitTest, WidensListedViewsOnScreensNarrowerThanNineBySixteen) {
  const FitCase& c = GetParam();
  Load(c.width, c.height, c.mainOrthographic, kAll);
  world.Tick();
  EXPECT_FLOAT_EQ(Cam("Main").orthographicSize, c.main);
  // At scale 1.25 this is 5 * 1.25 = 6.25, not 3 * 1.25 = 3.75. On screens that need no widening
  // Side keeps its own 3.
  EXPECT_FLOAT_EQ(Cam("Side").orthographicSize, c.side) << "the main camera's size, scaled";
  EXPECT_FLOAT_EQ(Cam("Wide").fieldOfView, c.fov);
  EXPECT_FLOAT_EQ(Lens("LensSize").orthographicSize, c.lensSize);
  EXPECT_FLOAT_EQ(Lens("LensFov").fieldOfView, c.lensFov);
  EXPECT_FLOAT_EQ(Cam("Main").fieldOfView, c.mainOrthographic ? 60 : c.fov) << "a perspective main camera widens";
  // Every row is now narrower than 9:16, for example 900 / 2400 = 0.375, so a second fit would
  // show up in Side.
  world.Settings().screenWidth = 900;
  world.RunFrames(2);
  EXPECT_FLOAT_EQ(Cam("Side").orthographicSize, c.side) << "once, at start";
  EXPECT_TRUE(log.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraFitTest,
                         ::testing::Values(
                             // aspect 0.45: device scale 1.25
                             FitCase{1080, 2400, true, 6.25f, 6.25f, 75, 6.25f, 62.5f},
                             FitCase{1080, 2400, false, 5, 6.25f, 75, 6.25f, 62.5f},
                             // exactly 9:16, and wider
                             FitCase{1080, 1920, true, 5, 3, 60, 4, 50}, FitCase{1536, 2048, true, 5, 3, 60, 4, 50},
                             FitCase{1536, 2048, false, 5, 3, 60, 4, 50}),
                         [](const auto& info) {
                           // Test names must be unique, and the same screen appears with both
                           // projections, hence the suffix.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                  (info.param.mainOrthographic ? "Orthographic" : "Perspective");
                         });

// This screen would scale by 1.25, so the unchanged 5 shows that even the main camera is widened
// only when listed.
TEST_F(CameraFitTest, EmptyListsChangeNothing) {
  Load(1080, 2400, true, R"("_cameras": [], "_virtualCameras": [])");
  world.Tick();
  EXPECT_FLOAT_EQ(Cam("Main").orthographicSize, 5);
  EXPECT_FLOAT_EQ(Cam("Side").orthographicSize, 3);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CameraFitTest, AMissingMainCameraIsAnError) {
  Load(1080, 2400, true, kAll);
  // Switched off before the first tick, so the lookup at start fails even though the list still
  // refers to this camera. Side staying at 3 shows the fit stopped before changing it.
  Find("Main").SetActive(false);
  world.Tick();
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("main camera"), std::string::npos) << log.Errors()[0];
  EXPECT_FLOAT_EQ(Cam("Side").orthographicSize, 3);
}

}  // namespace
