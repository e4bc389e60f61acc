#pragma once
// Runs the built program in a window on a 540 x 960 screen and saves its
// last frame.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

// Plays `scene` with the further options `run` (a bound or a script) and
// saves the last frame as dir/png. False when no window opens here (the
// program ran headless), for the caller to skip.
inline bool ShootRun(const TempDir& dir, const std::string& scene, const std::string& run, const std::string& png) {
  const std::string command = std::string(PROTOPLAY_BINARY) + " --scene " + scene + " --screen 540x960 " + run +
                              " --screenshot " + dir.Path() + "/" + png + " 2>" + dir.Path() + "/err </dev/null";
  const int status = std::system(command.c_str());
  const std::string err = Slurp(dir.Path() + "/err");
  if (err.find("running headless") != std::string::npos) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
  return true;
}

// Plays `scene` with `script`, as ShootRun does.
inline bool ShootScene(const TempDir& dir, const std::string& scene, const std::string& script,
                       const std::string& png) {
  dir.Write("play.txt", script);
  return ShootRun(dir, scene, "--script " + dir.Path() + "/play.txt", png);
}

}  // namespace testing_support
