/*
 * Takes a file from its written path to text or parsed JSON, turning failures along the way into
 * SceneLoadError. Loads in progress are kept as a stack per thread: each LoadingFile pushes one
 * entry and its destructor pops the last, so these objects must end in the reverse order of their
 * creation, as scoped locals do.
 */
#include "engine/core/asset_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/message_text.h"

namespace engine {

namespace fs = std::filesystem;

std::string NormalAssetPath(const std::string& path) {
  if (path.empty()) throw SceneLoadError("empty path");
  // System calls end a path at the first NUL, so the file opened would differ from the path
  // checked.
  if (path.find('\0') != std::string::npos) throw SceneLoadError("path " + Quoted(path) + " holds a NUL byte");
  if (path.front() == '/')
    throw SceneLoadError("path " + Quoted(path) + " is absolute; paths are relative to the assets root");
  // Works on the text alone, without touching the disk: "a/../b" becomes "b", while "a/../../b"
  // becomes "../b" and is refused.
  const fs::path normal = fs::path(path).lexically_normal();
  if (normal.empty() || *normal.begin() == "..")
    throw SceneLoadError("path " + Quoted(path) + " leaves the assets root");
  return normal.string();
}

std::string ReadFileText(const std::string& full, const std::string& shown) {
  std::error_code ec;
  const fs::file_status status = fs::status(full, ec);
  if (ec || !fs::exists(status))
    throw SceneLoadError(shown + ": cannot open " + Printable(full) + " (" +
                         (ec ? ec.message() : std::string("no such file")) + ")");
  // On Linux a folder can be opened as a stream and fails only when read.
  if (fs::is_directory(status)) throw SceneLoadError(shown + ": " + Printable(full) + " is a folder, not a file");
  // Binary mode keeps the bytes as they are; WAV files are read through here too.
  std::ifstream in(full, std::ios::binary);
  if (!in) throw SceneLoadError(shown + ": cannot open " + Printable(full) + " (" + std::strerror(errno) + ")");
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the fail bit on `text`, not on `in`, so it returns an empty string.
  if (in.bad()) throw SceneLoadError(shown + ": cannot read " + Printable(full));
  return text.str();
}

namespace {
struct TooDeep {};

// The library's message without its "[json.exception.NAME] " prefix.
std::string_view WithoutPrefix(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return what;
}
}  // namespace

Json ParseJson(std::string_view text, const std::string& source) {
  const std::string prefix = source.empty() ? "" : source + ": ";
  // The callback sees each array and object open before anything is built
  // inside it, so a deep document stops at the limit.
  const Json::parser_callback_t depthCheck = [](int depth, Json::parse_event_t event, Json&) {
    // The outermost array or object opens at depth 0, so depths 0 to 255 pass and the 257th level
    // throws.
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), depthCheck);
  } catch (const TooDeep&) {
    throw SceneLoadError(prefix + "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const Json::exception& e) {
    // The library quotes what it last read, which may be long.
    throw SceneLoadError(prefix + "not valid JSON: " + Printable(WithoutPrefix(e.what()), 2 * kShownChars));
  }
}

namespace {
struct Loading {
  const World* world;
  std::string key;
  std::string path;
  bool prefab;
};
// Loads nest on the thread that started them.
thread_local std::vector<Loading> chain;
}  // namespace

LoadingFile::LoadingFile(const World& world, std::string key, std::string path, bool prefab) {
  // Keeps the value chain.size() when no entry matches, which then means that there is no cycle.
  std::size_t first = chain.size();
  for (std::size_t i = 0; i < chain.size(); ++i)
    if (chain[i].world == &world && chain[i].key == key) {
      first = i;
      break;
    }
  if (first < chain.size()) {
    std::string names;
    // Starts at the repeated file, leaving out those that led to it: with x, a and b loading,
    // asking for a again shows "a -> b -> a".
    for (std::size_t i = first; i < chain.size(); ++i) names += Printable(chain[i].path) + " -> ";
    throw SceneLoadError(std::string(prefab ? "prefab" : "asset") + " cycle: " + names + Printable(path));
  }
  if (chain.size() >= static_cast<std::size_t>(kMaxNestedFiles))
    throw SceneLoadError(Printable(path) + ": prefab and asset files load one another more than " +
                         std::to_string(kMaxNestedFiles) + " levels deep (from " + Printable(chain.front().path) + ")");
  // Comes last because a constructor that throws gets no destructor call, so a refused file must
  // leave the chain as it was.
  chain.push_back({&world, std::move(key), std::move(path), prefab});
}

LoadingFile::~LoadingFile() { chain.pop_back(); }

std::function<void(const std::string&)>& detail::AssetJsonReadHook() {
  // Empty until a caller assigns to the returned reference; calling an empty std::function throws,
  // so test it first.
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace engine
