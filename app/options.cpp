/*
 * Turns the arguments into an Options with CLI11 and tells the caller whether to go on. The
 * declared options are bound to fields of `options` and filled by app.parse, except the screen
 * size, which lands in a local string and is split into two numbers afterwards. The range checks
 * use the same ParseSeconds and ParseFrameCount as the script parser, so a bound and a script wait
 * accept the same numbers.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <regex>

#include "app/script.h"

namespace protoplay {

std::optional<int> ParseCommandLine(int argc, char** argv, Options& options) {
  CLI::App app{"protoplay: the game app. Runs the build list headless (no display, or --headless)."};
  app.name("protoplay");
  app.add_flag("--headless", options.headless, "Run without a window even where there is a display");
  // Checked on the text, before conversion: a NaN passes every comparison and
  // a huge value would overflow the frame count.
  const CLI::Validator secondsRange(
      [](std::string& text) -> std::string {
        double s;
        if (!ParseSeconds(text, s))
          return "expected a number of seconds from 0 to " + std::to_string(static_cast<long long>(kMaxRunSeconds)) +
                 ", got '" + text + "'";
        // An empty string is how a CLI11 validator accepts the text; anything else is the error
        // message.
        return "";
      },
      "");
  const CLI::Validator framesRange(
      [](std::string& text) -> std::string {
        int n;
        if (!ParseFrameCount(text, n))
          return "expected a whole number of frames from 0 to " + std::to_string(kMaxRunFrames) + ", got '" + text +
                 "'";
        text = std::to_string(n);  // "1e3" is a whole number too
        return "";
      },
      "");
  auto* seconds = app.add_option("--seconds", options.seconds, "Run S seconds of game time (60 frames a second)")
                      ->type_name("S")
                      ->check(secondsRange);
  auto* frames = app.add_option("--frames", options.frames, "Run N frames")->type_name("N")->check(framesRange);
  seconds->excludes(frames);
  auto* buildList =
      app.add_option("--build-list", options.buildList, "Build list file (default: build.json)")->type_name("FILE");
  auto* scene = app.add_option("--scene", options.scene, "Run this one scene file as build index 0")->type_name("FILE");
  // With --scene the buildList field still holds its default, so code that reads the options has
  // to test scene first.
  buildList->excludes(scene);
  std::string screen;
  app.add_option("--screen", screen, "Screen size in pixels (default 1080x1920 headless, 540x960 in a window)")
      ->type_name("WxH");
  app.add_option("--script", options.script, "Script of input, waits and dumps to play")->type_name("FILE");
  app.add_option("--screenshot", options.screenshot, "Save the last frame as a PNG (window backend)")
      ->type_name("FILE");
  app.footer(
      "Scene and build-list paths are looked up under the assets root ($PROTOPLAY_ASSETS or the source tree's\n"
      "assets/), then from the current folder. Exit status: 0 done, 1 load or script error, 2 bad command line.");

  try {
    app.parse(argc, argv);
    if (!screen.empty()) {
      std::smatch m;
      // The whole text must match, so each side is 1 to 99999 and stoi cannot overflow; "0x600" is
      // refused.
      if (!std::regex_match(screen, m, std::regex(R"(([1-9][0-9]{0,4})x([1-9][0-9]{0,4}))")))
        throw CLI::ValidationError("--screen",
                                   "expected WIDTHxHEIGHT in pixels, such as 1080x1920, got '" + screen + "'");
      // Width and height are set together or not at all, so testing one is enough.
      options.screenWidth = std::stoi(m[1]);
      options.screenHeight = std::stoi(m[2]);
    }
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first, or --help would end
    // with status 2.
    std::cout << app.help() << std::flush;
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "protoplay: " << e.what() << "\nRun 'protoplay --help' for the options.\n" << std::flush;
    return 2;
  }
  return std::nullopt;
}

}  // namespace protoplay
