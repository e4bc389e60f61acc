#include "fuzz/support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/register_all.h"
#include "engine/core/log.h"

namespace protoplay::fuzz {

namespace fs = std::filesystem;

namespace {

std::string MakeRoot() {
  RegisterAll();
  engine::Debug::SetSink(nullptr);
  std::string pattern = (fs::temp_directory_path() / "protoplay-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  fs::copy(fs::path(PROTOPLAY_SOURCE_DIR) / "assets", pattern, fs::copy_options::recursive);
  return pattern;
}

}  // namespace

const std::string& AssetsRoot() {
  // Never destroyed, so that the exit handler still has it.
  static const std::string* root = [] {
    auto* made = new std::string(MakeRoot());
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(*root, ec);
    });
    return made;
  }();
  return *root;
}

void CheckMessage(const std::exception& error) {
  // Pieces of the input are cut to a few hundred bytes each; a message holds
  // at most a chain of nested file names besides.
  constexpr std::size_t kLongest = 32 * 1024;
  const std::string_view what = error.what();
  if (what.size() > kLongest)
    throw Fault("a message of " + std::to_string(what.size()) + " bytes: " + std::string(what.substr(0, 200)));
  for (char c : what)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      throw Fault("a control character in the message: " + std::string(what.substr(0, 400)));
}

engine::World& SharedWorld() {
  static engine::World* world = new engine::World(AssetsRoot());
  return *world;
}

void WriteAsset(const std::string& relative, std::string_view text) {
  const fs::path p = fs::path(AssetsRoot()) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace protoplay::fuzz
