// The command line: the bytes are the arguments, one a line. Any of them
// gives a bad-command-line exit or options the run can use; nothing throws.
#include <iostream>
#include <sstream>
#include <vector>

#include "app/options.h"
#include "fuzz/support.h"

namespace protoplay::fuzz {

namespace {

// The parser writes its help and errors to the standard streams; a fuzzing
// run would spend its time printing them.
class Quiet {
 public:
  Quiet() : out_(std::cout.rdbuf(sink_.rdbuf())), err_(std::cerr.rdbuf(sink_.rdbuf())) {}
  ~Quiet() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  std::ostringstream sink_;
  std::streambuf* out_;
  std::streambuf* err_;
};

}  // namespace

void FuzzCommandLine(Bytes data) {
  std::vector<std::string> args{"protoplay"};
  std::istringstream lines{std::string(Text(data))};
  for (std::string a; std::getline(lines, a);) args.push_back(a);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Options options;
  std::optional<int> exit;
  {
    Quiet quiet;
    exit = ParseCommandLine(static_cast<int>(args.size()), argv.data(), options);
  }
  if (exit) {
    if (*exit != 0 && *exit != 2) throw Fault("exit status " + std::to_string(*exit));
    return;
  }
  if (options.seconds && !(*options.seconds >= 0 && *options.seconds <= kMaxRunSeconds))
    throw Fault("--seconds the run cannot count");
  if (options.frames && (*options.frames < 0 || *options.frames > kMaxRunFrames))
    throw Fault("--frames the run cannot count");
  if (options.seconds && options.frames) throw Fault("both --seconds and --frames");
  if (!options.scene.empty() && options.buildList != "build.json") throw Fault("both --scene and --build-list");
  if (options.screenWidth.has_value() != options.screenHeight.has_value() ||
      (options.screenWidth && (*options.screenWidth <= 0 || *options.screenHeight <= 0)))
    throw Fault("a screen size that is not WxH");
}

}  // namespace protoplay::fuzz
