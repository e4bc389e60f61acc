// Runs the built program the way a person or a CI script does, and reads
// what it prints and how it exits.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// What one run left behind, copied out of the files it was captured in. exit starts at -1, a value
// no test expects, so a run that never ended normally can't pass for one that exited with 0, 1 or
// 2. dumps holds the parsed dump lines in the order they were printed; out still contains them as
// text.
struct Result {
  int exit = -1;
  std::string out, err;
  std::vector<nlohmann::json> dumps;
};

using testing_support::Slurp;

class DriverTest : public ::testing::Test {
 protected:
  // Holds the scene, the scripts, the captured output and the program's data folder, so a test
  // writes its inputs here before it calls Run.
  TempDir dir;

  // A scene with a camera looking at a box, and a UI rectangle.
  std::string Scene() {
    // Returns the path to pass to --scene. Tests rely on details here: the file's name gives the
    // active scene its name, Box is second in the list and so objects[1] in a dump, and the camera
    // sits at its own position, which makes it a target that can't be pressed.
    return dir.Write("scene.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
      {"name": "Panel", "rect": {"anchoredPosition": [540, 960], "sizeDelta": [200, 100]}}]})");
  }

  // Blocks until the program exits. args goes into a shell command unquoted, so spaces split it
  // into separate arguments. A second call in the same test overwrites the captured files, but an
  // earlier Result keeps its own copies.
  Result Run(const std::string& args) {
    const std::string out = dir.Path() + "/stdout", err = dir.Path() + "/stderr";
    // The variable is set for this one command and keeps the program's data inside the test's
    // folder. Input comes from /dev/null, so a read meets end of file at once rather than waiting
    // on a terminal.
    const std::string command = "PROTOPLAY_DATA=" + dir.Path() + "/data " + PROTOPLAY_BINARY + " " + args + " >" + out +
                                " 2>" + err + " </dev/null";
    // This is a wait status, not the exit code: on Linux an exit with 2 arrives here as 512, hence
    // the macros below.
    const int status = std::system(command.c_str());
    Result r;
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    std::istringstream lines(r.out);
    // Only a line that begins with the dump prefix counts; other output is skipped. A dump line
    // that is not valid JSON makes parse throw, which fails the test.
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("{\"dump\":", 0) == 0) r.dumps.push_back(nlohmann::json::parse(line));
    return r;
  }
};

TEST_F(DriverTest, ScriptedRunPrintsDumpLinesAtTheirFrames) {
  const std::string scene = Scene();
  // The comment and the blank line are part of what is tested. No frame bound is passed, so the
  // run has to end by itself after the last command.
  dir.Write("play.txt", R"(# before the first wait: applies before the first frame
dump
tap-object Box
wait 0.5
frames 2
press-object Panel
move 10 20
release

tap 5 5
network offline
dump
)");
  Result r = Run("--headless --scene " + scene + " --script " + dir.Path() + "/play.txt --screen 1080x1920");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.dumps.size(), 2u) << r.out;
  EXPECT_EQ(r.dumps[0]["dump"]["frame"], 0);
  EXPECT_EQ(r.dumps[0]["dump"]["activeScene"], "scene");
  // Presses, moves, taps and the network switch take no frames of their own, or the count would
  // exceed 32.
  EXPECT_EQ(r.dumps[1]["dump"]["frame"], 32);  // 0.5 s is 30 frames, then 2
  EXPECT_EQ(r.dumps[1]["dump"]["scenes"][0]["objects"][1]["path"], "Box");
}

TEST_F(DriverTest, BoundedRunStopsAtItsBoundAndSaysWhatItCutShort) {
  const std::string scene = Scene();
  // One second is 60 frames, so the bound of 10 falls inside the wait and the dump after it is
  // never reached. Being cut short is reported on standard error but still exits with 0.
  dir.Write("play.txt", "wait 1\ndump\n");
  Result r = Run("--scene " + scene + " --frames 10 --script " + dir.Path() + "/play.txt");
  EXPECT_EQ(r.exit, 0);
  EXPECT_TRUE(r.dumps.empty());
  EXPECT_NE(r.err.find("play.txt:1: the run ended after 10 frames, before this wait was over"), std::string::npos)
      << r.err;
}

struct BadRun {
  // Becomes the end of the test's name, so it must be unique within its suite and use only
  // letters, digits and underscores.
  const char* name;
  std::string args;    // SCENE and SCRIPT stand for the files
  std::string script;  // written to SCRIPT
  // 2 when the command line itself is refused, 1 when a scene or script it names can't be used.
  int exit;
  std::string message;  // expected in standard error
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in BadRun's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const BadRun& c, std::ostream* os) { *os << c.name; }

class DriverFailure : public DriverTest, public ::testing::WithParamInterface<BadRun> {};

// Writes all three files for each case, whether or not its arguments mention them, then swaps the
// placeholders for real paths.
TEST_P(DriverFailure, ExitsWithAClearMessage) {
  const BadRun& c = GetParam();
  std::string args = c.args;
  const std::string scene = Scene();
  const std::string script = dir.Write("bad.txt", c.script);
  dir.Write("broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Camera", "depth": "high"}]}]})");
  // The search is case-sensitive, so SCENE leaves --scene alone. It restarts from the beginning
  // after each replacement, so a path that contained its own key would loop forever.
  for (auto [key, value] : {std::pair<std::string, std::string>{"SCENE", scene},
                            {"SCRIPT", script},
                            {"BROKEN", dir.Path() + "/broken.json"}})
    for (std::size_t at; (at = args.find(key)) != std::string::npos;) args.replace(at, key.size(), value);
  Result r = Run(args);
  EXPECT_EQ(r.exit, c.exit) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
}

// The two limits agree at 60 frames a second: 16666666 s is 999999960 frames, just under
// 1000000000, and one second more would pass it. nan has cases of its own because it compares
// false with both ends of a range.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, DriverFailure,
    ::testing::Values(
        BadRun{"UnknownOption", "--bogus", "", 2, "The following argument was not expected: --bogus"},
        BadRun{"TwoBounds", "--frames 1 --seconds 1", "", 2, "--seconds excludes --frames"},
        BadRun{"NegativeFrames", "--frames -1", "", 2, "--frames"},
        BadRun{"HugeFrames", "--frames 99999999999", "", 2, "expected a whole number of frames from 0 to 1000000000"},
        BadRun{"FramesNotANumber", "--frames nan", "", 2, "expected a whole number of frames"},
        BadRun{"HugeSeconds", "--seconds 1e300", "", 2, "expected a number of seconds from 0 to 16666666"},
        BadRun{"SecondsNotANumber", "--seconds nan", "", 2, "expected a number of seconds"},
        BadRun{"InfiniteSeconds", "--seconds inf", "", 2, "expected a number of seconds"},
        BadRun{"BadScreen", "--screen 0x5", "", 2, "expected WIDTHxHEIGHT in pixels"},
        BadRun{"SceneAndBuildList", "--scene SCENE --build-list build.json", "", 2, "excludes"},
        BadRun{"HeadlessScreenshot", "--headless --screenshot shot.png", "", 2, "needs the window backend"},
        BadRun{"MissingScene", "--scene nowhere.json", "", 1, "scene file 'nowhere.json' is neither under"},
        // The root's parent holds README.md; a path climbing there is not looked up in the root.
        BadRun{"SceneClimbingOutOfTheRoot", "--scene scenes/../../README.md", "", 1,
               "scene file 'scenes/../../README.md' is neither under"},
        BadRun{"BadScene", "--scene BROKEN", "", 1,
               "broken.json: object 'A', component 'Camera', field 'depth': expected a number"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Script, DriverFailure,
    ::testing::Values(
        BadRun{"UnknownCommand", "--scene SCENE --script SCRIPT", "wait 1\n\njump 3\n", 1,
               "bad.txt:3: unknown command 'jump'"},
        BadRun{"ControlCharactersEscaped", "--scene SCENE --script SCRIPT", "ju\x01mp\x1b\n", 1,
               "bad.txt:1: unknown command 'ju\\x01mp\\x1B'; the commands are"},
        BadRun{"WaitWithoutSeconds", "--scene SCENE --script SCRIPT", "wait\n", 1,
               "bad.txt:1: 'wait' needs a number of seconds"},
        BadRun{"FractionOfAFrame", "--scene SCENE --script SCRIPT", "frames 1.5\n", 1,
               "bad.txt:1: 'frames' needs a whole number"},
        BadRun{"HugeWait", "--scene SCENE --script SCRIPT", "wait 1\nwait 40000000\n", 1,
               "bad.txt:2: 'wait' needs a number of seconds from 0 to 16666666"},
        BadRun{"WaitNotANumber", "--scene SCENE --script SCRIPT", "wait nan\n", 1, "bad.txt:1: 'wait' needs"},
        BadRun{"HugeFramesCommand", "--scene SCENE --script SCRIPT", "frames 1e10\n", 1,
               "bad.txt:1: 'frames' needs a whole number of frames from 0 to 1000000000"},
        BadRun{"HalfAPoint", "--scene SCENE --script SCRIPT", "tap 3\n", 1, "bad.txt:1: 'tap' needs a screen point"},
        BadRun{"PointBeyondAFloat", "--scene SCENE --script SCRIPT", "frames 1\npress 5 1e39\n", 1,
               "bad.txt:2: 'press' needs a screen point"},
        BadRun{"NetworkMaybe", "--scene SCENE --script SCRIPT", "network maybe\n", 1,
               "bad.txt:1: 'network' needs 'online' or 'offline'"},
        BadRun{"MissingObject", "--scene SCENE --script SCRIPT", "wait 0.1\ntap-object Nowhere\n", 1,
               "bad.txt:2: no object 'Nowhere' in the loaded scenes"},
        BadRun{"ObjectOffScreen", "--scene SCENE --script SCRIPT", "press-object Main Camera\n", 1,
               "bad.txt:1: 'Main Camera' is behind the main camera"},
        BadRun{"MissingScript", "--scene SCENE --script nowhere.txt", "", 1, "nowhere.txt: cannot open the script"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
