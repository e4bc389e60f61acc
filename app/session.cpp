/*
 * Decides how long a run lasts and plays the script in step with its frames. Start prepares the
 * world and loads the first scene; the backend then calls BeginFrame before each frame and stops
 * when it answers false. BeginFrame executes commands until one sets pending_, the frames still to
 * wait, and each frame it grants takes one off. A run ends at limit_ if there is one, otherwise
 * when the script is used up, unless it plays until closed.
 */
#include "app/session.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/screen_point.h"
#include "engine/core/asset_files.h"
#include "engine/core/message_text.h"
#include "engine/core/scene_file.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/project_settings.h"

namespace protoplay {

namespace fs = std::filesystem;
using namespace engine;
using Kind = ScriptCommand::Kind;

Session::Session(Options options) : options_(std::move(options)) {
  // Read from options_, since the parameter has been moved from. A script without a bound leaves
  // limit_ empty, so its own length decides the end.
  if (!options_.script.empty()) script_ = ReadScript(options_.script);
  if (options_.frames)
    limit_ = *options_.frames;
  else if (options_.seconds)
    limit_ = FramesFor(*options_.seconds);
  else if (!script_)
    limit_ = kDefaultFrames;
}

// Has to come before the first BeginFrame to take the place of the default limit. The flag is
// needed too: with neither limit nor script, BeginFrame would otherwise end the run at once.
void Session::PlayUntilClosed() {
  if (options_.frames || options_.seconds || script_) return;
  limit_.reset();
  untilClosed_ = true;
}

// Part of a frame counts as a whole one: 0.51 s is 30.6 frames and gives 31, while 0.5 s gives 30
// even if the division lands just above it.
int Session::FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / World::kHeadlessFrame - 1e-6)); }

std::string Session::ResolveAsset(const World& world, const std::string& path, const char* what) const {
  std::error_code ec;
  // Only a path that stays inside the assets root is looked up there; any
  // other is the user's own path from the current folder.
  std::optional<std::string> inside;
  try {
    inside = NormalAssetPath(path);
  } catch (const SceneLoadError&) {
  }
  // A file under the assets root wins over one of the same name in the current folder and keeps
  // its relative path; the other kind comes back absolute.
  if (inside && fs::is_regular_file(fs::path(world.AssetsRoot()) / *inside, ec)) return *inside;
  if (fs::is_regular_file(path, ec)) return fs::absolute(path).lexically_normal().string();
  throw SceneLoadError(std::string(what) + " " + Quoted(path) + " is neither under the assets root (" +
                       Printable(world.AssetsRoot()) + ") nor a file from the current folder");
}

void Session::Start(World& world) {
  if (options_.screenWidth) {
    world.Settings().screenWidth = *options_.screenWidth;
    world.Settings().screenHeight = *options_.screenHeight;
  }
  LoadProjectSettings(world);
  world.GetModule<PreferencesModule>().UseFolder(PlayerPrefs::DefaultFolder());
  if (!options_.scene.empty()) {
    const std::string path = ResolveAsset(world, options_.scene, "scene file");
    // The single entry takes its name from the file, "board" for scenes/board.json, and sits at
    // index 0, so the load below serves both cases.
    world.SetBuildList({{fs::path(path).stem().string(), path, nullptr}});
  } else {
    world.LoadBuildListFile(ResolveAsset(world, options_.buildList, "build list"));
  }
  world.LoadSceneImmediate(0);
}

bool Session::BeginFrame(World& world) {
  // Commands due now: everything up to the next wait that has frames left.
  if (script_)
    while (pending_ == 0 && next_ < script_->commands.size()) Execute(world, script_->commands[next_++]);
  // Tested after the commands, so with a limit of 60 a dump that follows "frames 60" still runs. A
  // bound longer than the script keeps granting frames after the last command.
  if (limit_) {
    if (framesRun_ >= *limit_) {
      // The commands due now have run, so only a wait can be left midway.
      if (pending_ > 0)
        std::fprintf(stderr, "protoplay: %s: the run ended after %lld frames, before this wait was over\n",
                     script_->Where(script_->commands[next_ - 1]).c_str(), framesRun_);
      return false;
    }
  } else if (pending_ == 0 && !untilClosed_) {
    return false;  // the script is over
  }
  // The frame granted now is part of the wait: "frames 2" grants two frames, and the third call
  // goes on to the next command.
  if (pending_ > 0) --pending_;
  ++framesRun_;
  return true;
}

void Session::Execute(World& world, const ScriptCommand& c) {
  InputModule& input = world.GetModule<InputModule>();
  // Looked up when the command runs, not when the script is read, so the point follows where the
  // object is by then.
  auto objectPoint = [&]() -> Vector2 {
    GameObject* go = world.FindByPath(c.path);
    if (!go) throw ScriptError(script_->Where(c) + ": no object " + Quoted(c.path) + " in the loaded scenes");
    try {
      return ScreenPointOf(*go);
    } catch (const std::runtime_error& e) {
      throw ScriptError(script_->Where(c) + ": " + e.what());
    }
  };
  switch (c.kind) {
    case Kind::Wait:
      // A wait of 0 leaves pending_ at 0, so the next command runs before the same frame.
      pending_ = FramesFor(c.seconds);
      break;
    case Kind::Frames:
      pending_ = c.frames;
      break;
    case Kind::Press:
      input.InjectPress(c.point);
      break;
    case Kind::Move:
      input.InjectMove(c.point);
      break;
    case Kind::Release:
      input.InjectRelease();
      break;
    case Kind::Tap:
      // Press and release are both injected before the next frame is ticked.
      input.InjectPress(c.point);
      input.InjectRelease();
      break;
    case Kind::PressObject:
      input.InjectPress(objectPoint());
      break;
    case Kind::TapObject:
      input.InjectPress(objectPoint());
      input.InjectRelease();
      break;
    case Kind::Network:
      Network::SetReachable(c.online);
      break;
    case Kind::Dump: {
      const std::string line = DumpWorld(world).dump() + "\n";
      std::fputs(line.c_str(), stdout);
      // Flushed so that each dump reaches a pipe or file at once, rather than when the buffer
      // fills.
      std::fflush(stdout);
      break;
    }
  }
}

}  // namespace protoplay
