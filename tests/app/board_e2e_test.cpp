// The chip board played through the program itself: a tap on a chip's
// screen point, the log line, and the next scene 2 s later.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::Slurp;

TEST(BoardEndToEnd, OneTapSolvesASmallBoardAndTheNextSceneLoadsTwoSecondsLater) {
  testing_support::TempDir dir;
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
  const std::string board = dir.Write("board.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [1, 10, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 3}, {"type": "PhysicsRaycaster"}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Board", "components": [
      {"type": "Reverse", "_maxX": 3, "_maxY": 1,
       "_uiCanvas": {"ref": "Canvas", "component": "RectTransform"}, "_cursor": {"ref": "Canvas/Cursor"},
       "_cursolImg1": {"ref": "Canvas/Cursor/Up"}, "_cursolImg2": {"ref": "Canvas/Cursor/Down"},
       "_audioSource": {"ref": "Board", "component": "AudioSource"}, "_flipClip": {"asset": "audio/miss.wav"}},
      {"type": "AudioSource"}]},
    )" + make(0, true) + ",\n" + make(1, true) + ",\n" + make(2, false) +
                                                        R"(,
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
    {"name": "Cursor", "parent": "Canvas", "rect": {}},
    {"name": "Up", "parent": "Canvas/Cursor", "rect": {}},
    {"name": "Down", "parent": "Canvas/Cursor", "rect": {}}]})");
  const std::string next = dir.Write("next.json", R"({"objects": []})");
  const std::string list = dir.Write("build.json", R"({"scenes": [")" + board + R"(", ")" + next + R"("]})");
  dir.Write("play.txt", R"(frames 1
tap-object Board/C0
wait 1.9
dump
wait 0.2
dump
)");
  const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
  const std::string cmd = std::string(PROTOPLAY_BINARY) + " --headless --build-list " + list + " --script " +
                          dir.Path() + "/play.txt >" + out + " 2>" + err + " </dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(err);
  const std::string stdoutText = Slurp(out);
  EXPECT_NE(stdoutText.find("3 :: 3\n"), std::string::npos) << stdoutText.substr(0, 2000);
  std::istringstream lines(stdoutText);
  std::vector<nlohmann::json> dumps;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("{\"dump\":", 0) == 0) dumps.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["dump"]["buildIndex"], 0);  // 1.9 s after the tap: still the board
  EXPECT_EQ(dumps[1]["dump"]["buildIndex"], 1);  // past 2 s: the next build index
  EXPECT_EQ(Slurp(err), "");
}

}  // namespace
