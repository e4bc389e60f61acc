#pragma once
// The driver's script: input, waits and dumps, one command a line.
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/math.h"

namespace protoplay {

// A bad script, or a command that cannot be carried out; the message names
// the file and line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptCommand {
  enum class Kind { Wait, Frames, Press, Move, Release, Tap, PressObject, TapObject, Network, Dump };
  Kind kind;
  int line = 0;
  double seconds = 0;
  int frames = 0;
  engine::Vector2 point{0, 0};
  std::string path;
  bool online = true;
};

struct Script {
  std::string file;
  std::vector<ScriptCommand> commands;
  // "FILE:LINE: what", for errors and notes about a command.
  std::string Where(const ScriptCommand& c) const { return file + ":" + std::to_string(c.line); }
};

// A number of seconds or of frames that one run can count (whole, for
// frames), 0 or more; false for anything else, NaN and infinities included.
bool ParseSeconds(const std::string& text, double& out);
bool ParseFrameCount(const std::string& text, int& out);

// Reads and checks the whole script before anything runs.
Script ReadScript(const std::string& file);
Script ParseScript(const std::string& text, const std::string& file);

}  // namespace protoplay
