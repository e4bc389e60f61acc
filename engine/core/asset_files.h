#pragma once
// The rules every file the loaders read goes through: paths stay under the
// assets root, text is read whole with errors naming the file, JSON is
// nested only so deep, and files that refer back to a file still loading
// fail instead of recursing.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;
class World;

// Arrays and objects nested inside each other; our own files use about a
// dozen. The JSON tree is copied, compared and dumped by recursion, so a
// document past this never gets a tree.
inline constexpr int kMaxJsonDepth = 256;
// Prefab and asset files loaded from inside each other.
inline constexpr int kMaxNestedFiles = 64;
// Levels of objects a file may build through "parent" (prefab copies
// included): the object tree is walked by recursion too.
inline constexpr int kMaxHierarchyDepth = 256;

// A path as a file names it, checked and in its normal form ("a/./b" is
// "a/b"). Absolute paths and paths that climb out with ".." throw
// SceneLoadError naming the path. Symbolic links inside the root are
// followed: they are the project's own.
std::string NormalAssetPath(const std::string& path);

// The whole of the file at `full`; errors start with `shown`.
std::string ReadFileText(const std::string& full, const std::string& shown);

// Parses `text`; errors start with "SOURCE: " (nothing when `source` is
// empty) and say where the text went wrong.
Json ParseJson(std::string_view text, const std::string& source);

// Marks a file as loading while it is alive. A file asked for again before
// it is done would never finish: that throws SceneLoadError naming the
// chain ("prefab cycle: a.json -> b.json -> a.json"), as does a chain
// deeper than kMaxNestedFiles.
class LoadingFile {
 public:
  // `key` tells files apart (one path may be two assets of different
  // kinds); `path` is what messages show.
  LoadingFile(const World& world, std::string key, std::string path, bool prefab);
  ~LoadingFile();
  LoadingFile(const LoadingFile&) = delete;
  LoadingFile& operator=(const LoadingFile&) = delete;
};

namespace detail {
// Called with the path of every JSON file read under the assets root; for
// tests that count reads.
std::function<void(const std::string&)>& AssetJsonReadHook();
}  // namespace detail

}  // namespace engine
