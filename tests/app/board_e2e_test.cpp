// The chip board played through the program itself: a tap on a chip's
// screen point, the log line, and the next scene 2 s later, or the failure
// when there is no next scene.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testing_support::Slurp;

// A board of three chips that one tap on C0 solves: flipped, flipped,
// unflipped, one unit apart, under a camera that looks down on them.
std::string WriteBoard(testing_support::TempDir& dir) {
  const std::string chip = R"({"name": "C%X%", "parent": "Board", "position": [%X%, 0, 0], "components": [
      {"type": "Chip", "X": %X%, "Y": 0, "_isFlipped": %F%,
       "_audioSource": {"ref": "Board/C%X%", "component": "AudioSource"}, "_flipClip": {"asset": "audio/flip.wav"}},
      {"type": "AudioSource"}, {"type": "BoxCollider", "size": [0.9, 0.2, 0.9]}, {"type": "EventTrigger"}]})";
  auto make = [&](int x, bool flipped) {
    std::string s = chip;
    for (std::size_t p; (p = s.find("%X%")) != std::string::npos;) s.replace(p, 3, std::to_string(x));
    s.replace(s.find("%F%"), 3, flipped ? "true" : "false");
    return s;
  };
  return dir.Write("board.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [1, 10, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 3}, {"type": "PhysicsRaycaster"}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Board", "components": [
      {"type": "Reverse", "_maxX": 3, "_maxY": 1,
       "_uiCanvas": {"ref": "Canvas", "component": "RectTransform"}, "_cursor": {"ref": "Canvas/Cursor"},
       "_cursolImg1": {"ref": "Canvas/Cursor/Up"}, "_cursolImg2": {"ref": "Canvas/Cursor/Down"},
       "_audioSource": {"ref": "Board", "component": "AudioSource"}, "_flipClip": {"asset": "audio/miss.wav"}},
      {"type": "AudioSource"}]},
    )" + make(0, true) + ",\n" + make(1, true) +
                                     ",\n" + make(2, false) +
                                     R"(,
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
    {"name": "Cursor", "parent": "Canvas", "rect": {}},
    {"name": "Up", "parent": "Canvas/Cursor", "rect": {}},
    {"name": "Down", "parent": "Canvas/Cursor", "rect": {}}]})");
}

struct Outcome {
  int exit = -1;
  std::string out, err;
  std::vector<nlohmann::json> dumps;
};

// Plays the build list of `scenes` (files in `dir`) with `script`; `args`
// picks the backend. A build list names scenes under the assets root, so
// `dir` becomes the root, with the project's assets linked into it.
Outcome Play(testing_support::TempDir& dir, const std::vector<std::string>& scenes, const std::string& script,
             const std::string& args) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(PROTOPLAY_SOURCE_DIR "/assets"))
    std::filesystem::create_symlink(entry.path(), dir.Path() + "/" + entry.path().filename().string(), ec);
  std::string list = R"({"scenes": [)";
  for (std::size_t i = 0; i < scenes.size(); ++i)
    list += (i ? ", \"" : "\"") + std::filesystem::path(scenes[i]).filename().string() + "\"";
  const std::string listFile = dir.Write("list.json", list + "]}");
  dir.Write("play.txt", script);
  const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
  const std::string cmd = "PROTOPLAY_ASSETS=" + dir.Path() + " PROTOPLAY_DATA=" + dir.Path() + "/data " +
                          std::string(PROTOPLAY_BINARY) + " " + args + " --build-list " + listFile + " --script " +
                          dir.Path() + "/play.txt >" + out + " 2>" + err + " </dev/null";
  const int status = std::system(cmd.c_str());
  Outcome r;
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("{\"dump\":", 0) == 0) r.dumps.push_back(nlohmann::json::parse(line));
  return r;
}

TEST(BoardEndToEnd, OneTapSolvesASmallBoardAndTheNextSceneLoadsTwoSecondsLater) {
  testing_support::TempDir dir;
  const std::string board = WriteBoard(dir);
  const std::string next = dir.Write("next.json", R"({"objects": []})");
  const Outcome r = Play(dir, {board, next}, "tap-object Board/C0\nwait 1.9\ndump\nwait 0.2\ndump\n", "--headless");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("3 :: 3\n"), std::string::npos) << r.out.substr(0, 2000);
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0]["dump"]["buildIndex"], 0);  // 1.9 s after the tap: still the board
  EXPECT_EQ(r.dumps[1]["dump"]["buildIndex"], 1);  // past 2 s: the next build index
  EXPECT_EQ(r.err, "");
}

// With the board alone in the build list its advance asks for build index 1,
// which is not there.
TEST(BoardEndToEnd, AnAdvanceThatCannotLoadEndsAHeadlessRunAndAWindowRunGoesOn) {
  testing_support::TempDir dir;
  const std::string board = WriteBoard(dir);
  const std::string script = "frames 1\ntap-object Board/C0\nwait 2.1\ndump\n";
  const Outcome headless = Play(dir, {board}, script, "--headless");
  EXPECT_EQ(headless.exit, 1);
  EXPECT_NE(headless.err.find("protoplay: load error: scene build index 1 is outside the build list"),
            std::string::npos)
      << headless.err;
  EXPECT_TRUE(headless.dumps.empty());  // the run stopped at the failed load

  const Outcome window = Play(dir, {board}, script, "");
  if (window.err.find("running headless") != std::string::npos) GTEST_SKIP() << "no display";
  EXPECT_EQ(window.exit, 0) << window.err;
  EXPECT_NE(window.err.find("scene build index 1 is outside the build list"), std::string::npos) << window.err;
  ASSERT_EQ(window.dumps.size(), 1u);
  EXPECT_EQ(window.dumps[0]["dump"]["buildIndex"], 0);  // the board is still there
}

}  // namespace
