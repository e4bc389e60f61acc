// The tutorial scene played through the program: taps outside the hole are
// caught and reported, taps on the control in the hole walk it on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::Slurp;

TEST(TutorialEndToEnd, TapsOutsideTheHoleAreCaughtAndTapsInsideWalkTheControls) {
  testing_support::TempDir dir;
  // A frame after each tap: the hole moves at the rebuild of the frame that
  // took the click.
  dir.Write("play.txt", R"(frames 2
tap-object Canvas/Button2
frames 1
tap-object Canvas/Area/Button3
frames 1
tap-object Canvas/Button1
frames 1
tap-object Canvas/Button1
frames 1
tap-object Canvas/Button2
frames 1
tap 5 5
frames 1
tap-object Canvas/Area/Button3
frames 1
tap-object Canvas/Button2
frames 1
tap-object Canvas/Button1
frames 1
)");
  const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
  const std::string cmd = std::string(PROTOPLAY_BINARY) + " --headless --scene scenes/tutorial.json --script " +
                          dir.Path() + "/play.txt >" + out + " 2>" + err + " </dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(err);
  EXPECT_EQ(Slurp(out),
            "ガード領域がクリックされた\n"  // button2: not in the hole yet
            "ガード領域がクリックされた\n"  // button3
            "Button1 がクリックされた\n"    // the hole moves to button2
            "ガード領域がクリックされた\n"  // button1, left behind
            "Button2 がクリックされた\n"    // the hole moves to the area
            "ガード領域がクリックされた\n"  // a corner of the screen
            "Button3 がクリックされた\n"    // inside the area's open hole; back to button1
            "ガード領域がクリックされた\n"  // button2
            "Button1 がクリックされた\n");
  EXPECT_EQ(Slurp(err), "");
}

// A tiled target far finer than the mesh can hold: the overlay draws larger
// tiles and says so once per rebuild, as a warning on standard error, so
// standard output keeps only the system's own lines.
TEST(TutorialEndToEnd, ATiledGridPastTheMeshLimitWarnsOnStandardErrorAtEachRebuild) {
  testing_support::TempDir dir;
  const std::string scene = dir.Write("fine.json", R"({"objects": [
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
    {"name": "Fine", "parent": "Canvas", "rect": {"sizeDelta": [1000, 1000]},
     "components": [{"type": "Image", "sprite": {"asset": "sprites/tile.png"}, "imageType": "Tiled",
                     "pixelsPerUnitMultiplier": 32}]},
    {"name": "Guard", "parent": "Canvas", "rect": {},
     "components": [{"type": "GuardLayerImage", "targetObject": {"ref": "Canvas/Fine"}, "onClickAction": {}}]}]})");
  const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
  const std::string cmd = std::string(PROTOPLAY_BINARY) + " --headless --frames 3 --scene " + scene + " >" + out +
                          " 2>" + err + " </dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(err);
  EXPECT_EQ(Slurp(out), "");
  // The first frame's rebuild, and the next frame's for the new target rect.
  const std::string line =
      "GuardLayerImage: 1000 x 1000 tiles would pass the mesh limit of 65000 vertices; drawing 125 x 125 larger "
      "tiles\n";
  EXPECT_EQ(Slurp(err), line + line);
}

}  // namespace
