/*
 * Turns script text into a list of checked commands, one for each line that is neither blank nor a
 * # comment. Each line is split into a command word and the rest; the rest is kept whole for
 * object paths and also cut into words for numbers and switches. The first bad line throws a
 * ScriptError with file and line, so a Script is returned only when every line parsed. The number
 * parsers also serve the command line.
 */
#include "app/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/message_text.h"

namespace protoplay {

namespace {

using engine::Quoted;
using Kind = ScriptCommand::Kind;

// Only the unknown-command message uses this list, so a new branch in ParseScript needs its word
// added here too.
const char* kCommands = "wait, frames, press, move, release, tap, press-object, tap-object, network, dump";

// Stripping \r as well lets files with CRLF line ends parse.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool ParseNumber(const std::string& text, double& out) {
  // Without this test empty text would pass as 0, since strtod consumes nothing and `end` already
  // equals the end of the text.
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an old value would reject a good
  // number.
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

// `out` may be overwritten even when the answer is false.
bool ParseSeconds(const std::string& text, double& out) {
  return ParseNumber(text, out) && out >= 0 && out <= kMaxRunSeconds;
}

bool ParseFrameCount(const std::string& text, int& out) {
  double n;
  // Reading a double first allows "1e3" as 1000, while "1.5" fails the floor test. The upper bound
  // keeps the cast to int in range.
  if (!ParseNumber(text, n) || n < 0 || n != std::floor(n) || n > kMaxRunFrames) return false;
  out = static_cast<int>(n);
  return true;
}

Script ParseScript(const std::string& text, const std::string& file) {
  Script script;
  script.file = file;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Counted before blank lines and comments are skipped, so messages give the line number an
    // editor shows.
    ++lineNo;
    const std::string line = Trim(raw);
    // A # counts only at the start of a line: "press 10 20 # here" has four arguments and fails.
    if (line.empty() || line.front() == '#') continue;
    const auto space = line.find_first_of(" \t");
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space));
    std::vector<std::string> args;
    {
      std::istringstream words(rest);
      for (std::string a; words >> a;) args.push_back(a);
    }
    const std::string where = file + ":" + std::to_string(lineNo) + ": ";
    // This always throws, so the code after a failed check may rely on the arguments being good.
    auto fail = [&](const std::string& what) { throw ScriptError(where + what); };
    ScriptCommand c{};
    c.line = lineNo;
    auto noArgs = [&] {
      if (!args.empty()) fail(Quoted(word) + " takes no arguments, got " + Quoted(rest));
    };
    auto point = [&] {
      // Points are floats: a larger number would become an infinite point.
      auto coordinate = [](const std::string& text, double& out) {
        return ParseNumber(text, out) && std::abs(out) <= std::numeric_limits<float>::max();
      };
      double x, y;
      // The size test comes first, so args[0] and args[1] are read only when both exist.
      if (args.size() != 2 || !coordinate(args[0], x) || !coordinate(args[1], y))
        fail(Quoted(word) + " needs a screen point X Y in pixels from the bottom-left, got " + Quoted(rest));
      c.point = {static_cast<float>(x), static_cast<float>(y)};
    };
    auto path = [&] {
      // The rest of the line: object names may hold spaces.
      if (rest.empty()) fail(Quoted(word) + " needs the path of an object, such as Canvas/Panel/Button");
      c.path = rest;
    };
    if (word == "wait") {
      c.kind = Kind::Wait;
      if (args.size() != 1 || !ParseSeconds(args[0], c.seconds))
        fail("'wait' needs a number of seconds from 0 to " + std::to_string(static_cast<long long>(kMaxRunSeconds)) +
             ", got " + Quoted(rest));
    } else if (word == "frames") {
      c.kind = Kind::Frames;
      if (args.size() != 1 || !ParseFrameCount(args[0], c.frames))
        fail("'frames' needs a whole number of frames from 0 to " + std::to_string(kMaxRunFrames) + ", got " +
             Quoted(rest));
    } else if (word == "press") {
      c.kind = Kind::Press;
      point();
    } else if (word == "move") {
      c.kind = Kind::Move;
      point();
    } else if (word == "tap") {
      c.kind = Kind::Tap;
      point();
    } else if (word == "release") {
      c.kind = Kind::Release;
      noArgs();
    } else if (word == "press-object") {
      c.kind = Kind::PressObject;
      path();
    } else if (word == "tap-object") {
      c.kind = Kind::TapObject;
      path();
    } else if (word == "network") {
      c.kind = Kind::Network;
      if (args.size() != 1 || (args[0] != "online" && args[0] != "offline"))
        fail("'network' needs 'online' or 'offline', got " + Quoted(rest));
      c.online = args[0] == "online";
    } else if (word == "dump") {
      c.kind = Kind::Dump;
      noArgs();
    } else {
      fail("unknown command " + Quoted(word) + "; the commands are " + kCommands);
    }
    script.commands.push_back(c);
  }
  return script;
}

Script ReadScript(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw ScriptError(file + ": cannot open the script");
  std::stringstream text;
  // An empty file gives empty text and so a script with no commands, which is not an error.
  text << in.rdbuf();
  return ParseScript(text.str(), file);
}

}  // namespace protoplay
