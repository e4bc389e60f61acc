// The headless run's script language: any text parses into commands whose
// numbers the run can count, or fails with one ScriptError.
#include "app/script.h"

#include <cmath>

#include "fuzz/support.h"

namespace protoplay::fuzz {

void FuzzScript(Bytes data) {
  Script script;
  try {
    script = ParseScript(std::string(Text(data)), "fuzz.txt");
  } catch (const ScriptError& e) {
    CheckMessage(e);
    if (std::string_view(e.what()).substr(0, 9) != "fuzz.txt:") throw Fault("a script error without FILE:LINE");
    return;
  }
  for (const ScriptCommand& c : script.commands) {
    if (!(c.seconds >= 0 && c.seconds <= kMaxRunSeconds)) throw Fault("a wait the run cannot count");
    if (c.frames < 0 || c.frames > kMaxRunFrames) throw Fault("a frame count the run cannot count");
    if (!std::isfinite(c.point.x) || !std::isfinite(c.point.y)) throw Fault("a point that is not a number");
    if (c.line < 1) throw Fault("a command without its line");
  }
}

}  // namespace protoplay::fuzz
