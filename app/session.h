#pragma once
// One run of the app: what the command line asked for, played against a
// world by a backend, frame by frame.
#include <optional>
#include <string>

#include "app/options.h"
#include "app/script.h"
#include "engine/core/world.h"

namespace protoplay {

class Session {
 public:
  // Reads the script, if any (throws ScriptError).
  explicit Session(Options options);

  // Sets the screen, reads the project settings, sets the stored-preferences
  // folder and the build list, then loads build index 0. Throws
  // SceneLoadError.
  void Start(engine::World& world);
  // Runs the script commands that are due before the next frame; false when
  // the run is over. Throws ScriptError for a command that cannot be done.
  bool BeginFrame(engine::World& world);
  long long FramesRun() const { return framesRun_; }
  // A run with neither a bound nor a script goes on until the backend stops
  // it (a window, until it is closed) instead of for the default frames.
  void PlayUntilClosed();

  // An unbounded run without a script stops after this many frames (10 s).
  static constexpr int kDefaultFrames = 600;
  // Frames that cover `seconds` of 1/60 s frames (a frame's worth of
  // rounding noise does not add a frame).
  static int FramesFor(double seconds);

 private:
  void Execute(engine::World& world, const ScriptCommand& command);
  std::string ResolveAsset(const engine::World& world, const std::string& path, const char* what) const;

  Options options_;
  std::optional<Script> script_;
  std::optional<int> limit_;
  std::size_t next_ = 0;
  int pending_ = 0;
  // Wide: a run until the window closes counts on without a bound.
  long long framesRun_ = 0;
  bool untilClosed_ = false;
};

}  // namespace protoplay
