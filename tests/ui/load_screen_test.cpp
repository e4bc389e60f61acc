/*
 * Runs a loader that writes its progress text into a caption, and reads that caption back after a
 * chosen number of frames. The first tick starts the loader and shows the text without dots; later
 * frames add dots by scaled game time.
 */
#include "ui/load_screen.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/statics.h"
#include "support/fixture.h"

using namespace engine;

namespace {

class LoadScreenTest : public testing_support::WorldTest {
 protected:
  void Load(float dotIncrementTime) {
    LoadScene(R"({"objects": [
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
      {"name": "Caption", "parent": "Canvas", "rect": {}, "components": [{"type": "Text", "text": "?"}]},
      {"name": "Loader", "components": [{"type": "LoadScreen", "dotIncrementTime": )" +
              std::to_string(dotIncrementTime) + R"(,
        "loadingText": {"ref": "Canvas/Caption", "component": "Text"}}]}]})");
  }
  std::string Caption() { return Find("Canvas/Caption").GetComponent<Text>()->GetText(); }
};

TEST_F(LoadScreenTest, DotsCountUpEveryIncrementAndStartOver) {
  Load(0.5f);
  EXPECT_EQ(Caption(), "?");
  world.Tick();  // starts: 0 s
  // (seconds since the start, caption); 30 frames to half a second.
  const std::pair<int, const char*> steps[] = {{0, "Now Loading"},    {29, "Now Loading"},    {30, "Now Loading."},
                                               {60, "Now Loading.."}, {90, "Now Loading..."}, {119, "Now Loading..."},
                                               {120, "Now Loading"},  {150, "Now Loading."}};
  // Steps hold absolute frame numbers and must ascend, as only the difference is run: 29 frames,
  // then 1 more to reach 30. A full cycle is 4 captions * 30 frames = 120.
  int frame = 0;
  for (auto [at, text] : steps) {
    world.RunFrames(at - frame);
    frame = at;
    EXPECT_EQ(Caption(), text) << "frame " << at;
  }
}

TEST_F(LoadScreenTest, ZeroIncrementStepsEveryFrame) {
  Load(0);
  const char* expected[] = {"Now Loading", "Now Loading.", "Now Loading..", "Now Loading...", "Now Loading"};
  for (const char* text : expected) {
    world.Tick();
    EXPECT_EQ(Caption(), text);
  }
}

TEST_F(LoadScreenTest, StandsStillWhileTimeIsStopped) {
  Load(0.5f);
  // Stopped before the first tick, yet the plain caption still appears. At normal speed 200 frames
  // would be six steps.
  Time::SetTimeScale(0);
  world.RunFrames(200);
  EXPECT_EQ(Caption(), "Now Loading");
  Time::SetTimeScale(1);
  world.RunFrames(30);
  EXPECT_EQ(Caption(), "Now Loading.");
}

// Two frames reach one dot. After reactivation, three frames of a restarted count would show two
// dots, so the single dot proves it neither restarted nor went on.
TEST_F(LoadScreenTest, StopsWithItsObjectAndDoesNotStartAgain) {
  Load(0);
  world.RunFrames(2);
  Find("Loader").SetActive(false);
  world.RunFrames(3);
  Find("Loader").SetActive(true);
  world.RunFrames(3);
  EXPECT_EQ(Caption(), "Now Loading.");
}

}  // namespace
