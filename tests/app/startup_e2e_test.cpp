// The app's own build list played through the program: the start-up scene
// at build index 0 initialises the SDKs, waits out the network, and hands
// over to build index 1 after 3 s; and drawn in a window, its caption.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::Slurp;

const std::string kStarting = "___FaceBookInitializer (FaceBookInitializer) initialize";
const std::string kStarted = "___FaceBookInitializer (FaceBookInitializer) initialized with optInFlag:True";
const std::string kOffline = "___Offline...Recconecting";

// Standard output of a headless run of the default build list: each dump
// as "dump BUILD-INDEX SCENE FRAME", every other line as it came.
struct Played {
  int exit = -1;
  std::vector<std::string> lines;
  std::string err;
};

Played Play(const std::string& script) {
  testing_support::TempDir dir;
  dir.Write("play.txt", script);
  const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
  const std::string cmd = "PROTOPLAY_DATA=" + dir.Path() + "/data " + PROTOPLAY_BINARY + " --headless --script " +
                          dir.Path() + "/play.txt >" + out + " 2>" + err + " </dev/null";
  const int status = std::system(cmd.c_str());
  Played r;
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = Slurp(err);
  std::istringstream lines(Slurp(out));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("{\"dump\":", 0) == 0) {
      const json d = json::parse(line)["dump"];
      line = "dump " + std::to_string(d["buildIndex"].get<int>()) + " " + d["activeScene"].get<std::string>() + " " +
             std::to_string(d["frame"].get<int>());
    }
    r.lines.push_back(line);
  }
  return r;
}

TEST(StartupEndToEnd, TheBuildListStartsInTheStartupSceneAndLoadsIndexOneAfterThreeSeconds) {
  const Played r = Play("frames 179\ndump\nframes 1\ndump\n");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.lines, (std::vector<std::string>{kStarting, kStarted, "dump 0 startup 179", "dump 1 board 180"}));
}

TEST(StartupEndToEnd, OfflineFirstItWaitsLoggingEveryTenthOfASecondUntilOnline) {
  const Played r =
      Play("network offline\nframes 30\ndump\nframes 30\ndump\nnetwork online\nframes 60\ndump\nframes 60\ndump\n");
  EXPECT_EQ(r.exit, 0) << r.err;
  std::vector<std::string> expected(5, kOffline);  // frames 1, 7, 13, 19, 25
  expected.push_back("dump 0 startup 30");
  expected.insert(expected.end(), 5, kOffline);  // 31 ... 55
  expected.push_back("dump 0 startup 60");
  for (const std::string& line :
       {kStarting, kStarted, std::string("dump 0 startup 120"), std::string("dump 1 board 180")})
    expected.push_back(line);
  EXPECT_EQ(r.lines, expected);
}

TEST(StartupScreenshot, TheLoadingCaptionShowsOverTheBackground) {
  testing_support::TempDir dir;
  const std::string command = "PROTOPLAY_DATA=" + dir.Path() + "/data " + std::string(PROTOPLAY_BINARY) +
                              " --scene scenes/startup.json --frames 40 --screen 540x960 --screenshot " + dir.Path() +
                              "/shot.png >/dev/null 2>" + dir.Path() + "/err </dev/null";
  const int status = std::system(command.c_str());
  const std::string err = Slurp(dir.Path() + "/err");
  if (err.find("running headless") != std::string::npos) GTEST_SKIP() << err;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;

  engine::World world(dir.Path());
  engine::Texture2D* shot = world.LoadAsset<engine::Texture2D>("shot.png");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->Width(), 540);
  ASSERT_EQ(shot->Height(), 960);
  // The caption is light text across the middle of the screen, in a band
  // 80 pixels high; the rest is the camera's dark background.
  const engine::Color32 background = engine::ToColor32(engine::Color(0.08f, 0.09f, 0.13f, 1));
  int lit = 0, litOutside = 0, leftmost = 540, rightmost = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x) {
      const engine::Color32 c = shot->GetPixel(x, y);
      if (c.r < 200 || c.g < 200 || c.b < 200) continue;
      if (y >= 440 && y < 520) {
        ++lit;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      } else {
        ++litOutside;
      }
    }
  EXPECT_GT(lit, 1000);
  EXPECT_EQ(litOutside, 0);
  EXPECT_GT(rightmost - leftmost, 200) << "a caption as wide as \"Now Loading\"";
  EXPECT_LT(leftmost, 270);
  EXPECT_GT(rightmost, 270);
  EXPECT_EQ(shot->GetPixel(10, 10), background);
  EXPECT_EQ(shot->GetPixel(530, 950), background);
}

}  // namespace
