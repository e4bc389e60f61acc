#pragma once
// Runs the built program in a window (540 x 960) on one scene with a script,
// saving its last frame in the test's folder. Only the app's tests, which
// know the program's path, use it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

// False where no window opens (the program ran headless): the caller skips.
inline bool ShootInWindow(const TempDir& dir, const std::string& scene, const std::string& script,
                          const std::string& png) {
  dir.Write("play.txt", script);
  const std::string command = std::string(PROTOPLAY_BINARY) + " --scene " + scene + " --screen 540x960" + " --script " +
                              dir.Path() + "/play.txt --screenshot " + dir.Path() + "/" + png + " 2>" + dir.Path() +
                              "/err </dev/null";
  const int status = std::system(command.c_str());
  const std::string err = Slurp(dir.Path() + "/err");
  if (err.find("running headless") != std::string::npos) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
  return true;
}

}  // namespace testing_support
