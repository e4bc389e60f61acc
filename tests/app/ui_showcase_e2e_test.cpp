// The UI controls played through the program on a tall phone screen: the
// cameras widened for it, taps on the check box and the toggle, and the
// camera fit on every scene of the build list.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::Slurp;

// Runs `scene` headless on a 1080 x 2400 screen and returns its dumps.
std::vector<json> RunTall(const testing_support::TempDir& dir, const std::string& scene, const std::string& script) {
  dir.Write("play.txt", script);
  const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
  const std::string cmd = std::string(PROTOPLAY_BINARY) + " --headless --screen 1080x2400 --scene " + scene +
                          " --script " + dir.Path() + "/play.txt >" + out + " 2>" + err + " </dev/null";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << scene << ": " << Slurp(err);
  EXPECT_EQ(Slurp(err), "") << scene;
  std::vector<json> dumps;
  std::istringstream lines(Slurp(out));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("{\"dump\":", 0) == 0) dumps.push_back(json::parse(line)["dump"]);
  return dumps;
}

json Object(const json& dump, const std::string& path) {
  for (const json& scene : dump["scenes"])
    for (const json& object : scene["objects"])
      if (object["path"] == path) return object;
  ADD_FAILURE() << "no object " << path;
  return json::object();
}

// The first component of `type` on the object at `path` in a dump.
json Component(const json& dump, const std::string& path, const std::string& type) {
  const json object = Object(dump, path);
  if (object.contains("components"))
    for (const json& c : object["components"])
      if (c["type"] == type) return c;
  ADD_FAILURE() << "no " << type << " on " << path;
  return json::object();
}

TEST(UiShowcaseEndToEnd, CamerasAreFittedAndATapLeavesTheCheckBoxButTurnsTheToggle) {
  testing_support::TempDir dir;
  const std::vector<json> dumps = RunTall(dir, "scenes/ui_showcase.json", R"(frames 1
dump
tap-object Canvas/CheckBox
frames 1
tap-object Canvas/Toggle
wait 0.6
tap-object Canvas/Load
frames 1
dump
)");
  ASSERT_EQ(dumps.size(), 2u);
  // 1080 x 2400 is narrower than 9:16 by 1.25.
  EXPECT_NEAR(Component(dumps[0], "Main Camera", "Camera")["orthographicSize"].get<double>(), 6.25, 1e-5);
  EXPECT_NEAR(Component(dumps[0], "Virtual Camera", "VirtualCamera")["fieldOfView"].get<double>(), 75, 1e-4);
  EXPECT_EQ(Component(dumps[0], "Canvas/CheckBox", "MultifunctionalCheckBox")["isOn"], true);
  EXPECT_EQ(Component(dumps[0], "Canvas/Toggle", "MultifunctionalToggle")["isOn"], false);
  // The loading button pops up from nothing 0.3 s after the start.
  EXPECT_EQ(Object(dumps[0], "Canvas/Load")["scale"], json::parse("[0.0, 0.0, 0.0]"));
  EXPECT_EQ(Object(dumps[1], "Canvas/Load")["scale"], json::parse("[1.0, 1.0, 1.0]"));
  EXPECT_EQ(Component(dumps[1], "Canvas/CheckBox", "MultifunctionalCheckBox")["isOn"], true);
  EXPECT_EQ(Component(dumps[1], "Canvas/Toggle", "MultifunctionalToggle")["isOn"], true);
  const json load = Component(dumps[1], "Canvas/Load", "MultifunctionalButton");
  EXPECT_EQ(load["IsLoading"], true);
  EXPECT_EQ(load["interactable"], false);
  EXPECT_EQ(Component(dumps[1], "Canvas/Load/Label", "TextLabel")["text"], "LOADING");
  EXPECT_EQ(Component(dumps[1], "Canvas/Caption", "Text")["text"], "Now Loading.") << "0.65 s in: one dot";
}

// Every scene of the build list carries a camera fit listing all its cameras
// and lenses, and on a tall screen each view comes out widened.
TEST(UiShowcaseEndToEnd, EveryBuildListSceneFitsAllItsCamerasToATallScreen) {
  const json list = json::parse(Slurp(std::string(PROTOPLAY_SOURCE_DIR) + "/assets/build.json"));
  ASSERT_FALSE(list["scenes"].empty());
  for (const json& entry : list["scenes"]) {
    const std::string scene = entry.get<std::string>();
    SCOPED_TRACE(scene);
    testing_support::TempDir dir;
    const std::vector<json> dumps = RunTall(dir, scene, "dump\nframes 1\ndump\n");
    ASSERT_EQ(dumps.size(), 2u);
    // Before the first frame the views are as the file sets them.
    std::vector<std::string> cameras, lenses;
    double mainSize = 0;
    bool haveMain = false;
    for (const json& s : dumps[0]["scenes"])
      for (const json& o : s["objects"])
        for (const json& c : o["components"]) {
          if (c["type"] == "Camera") cameras.push_back(o["path"]);
          if (c["type"] == "VirtualCamera") lenses.push_back(o["path"]);
          if (c["type"] == "Camera" && o["tag"] == "MainCamera" && o["active"] == true && !haveMain) {
            mainSize = c["orthographicSize"].get<double>();
            haveMain = true;
          }
        }
    ASSERT_TRUE(haveMain);
    std::vector<std::string> listedCameras, listedLenses;
    for (const json& s : dumps[0]["scenes"])
      for (const json& o : s["objects"])
        for (const json& c : o["components"])
          if (c["type"] == "CameraRectSelector") {
            for (const json& r : c["_cameras"]) listedCameras.push_back(r["ref"]);
            for (const json& r : c["_virtualCameras"]) listedLenses.push_back(r["ref"]);
          }
    for (auto* v : {&cameras, &lenses, &listedCameras, &listedLenses}) std::sort(v->begin(), v->end());
    EXPECT_EQ(listedCameras, cameras);
    EXPECT_EQ(listedLenses, lenses);
    for (const auto& [paths, type] : {std::pair{cameras, "Camera"}, std::pair{lenses, "VirtualCamera"}})
      for (const std::string& path : paths) {
        const json before = Component(dumps[0], path, type), after = Component(dumps[1], path, type);
        if (before["orthographic"] == true)
          EXPECT_NEAR(after["orthographicSize"].get<double>(), mainSize * 1.25, 1e-4) << path;
        else
          EXPECT_NEAR(after["fieldOfView"].get<double>(), before["fieldOfView"].get<double>() * 1.25, 1e-3) << path;
      }
  }
}

}  // namespace
