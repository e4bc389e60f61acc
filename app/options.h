#pragma once
// The command line of the app.
#include <optional>
#include <string>

namespace protoplay {

// The most frames one bound or one script wait may ask for: about 190 days of
// game time at 60 frames a second, and far inside what a frame count holds.
inline constexpr int kMaxRunFrames = 1'000'000'000;
inline constexpr double kMaxRunSeconds = kMaxRunFrames / 60.0;

struct Options {
  bool headless = false;
  std::optional<double> seconds;
  std::optional<int> frames;
  // Exactly one of the two is used: the build list by default.
  std::string buildList = "build.json";
  std::string scene;
  std::optional<int> screenWidth, screenHeight;
  std::string script;
  std::string screenshot;
};

// Fills `options` from the arguments. Answers an exit code when the program
// is to stop at once: 0 after --help, 2 after a bad command line (with a
// message on standard error).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& options);

}  // namespace protoplay
