/*
 * Reads an optional JSON settings file and copies its values into the platform and social SDK
 * modules of a world. LoadProjectSettings wraps the parsed document in a SettingsReader, which
 * checks key names, value types and allowed words, and turns a mismatch into a SceneLoadError
 * carrying the setting's dotted name. The checked values wait in locals until the whole file has
 * passed, and only then are the modules touched. Platform and debug values already fixed by the
 * build win over the file.
 */
#include "engine/platform/project_settings.h"

#include <filesystem>
#include <optional>

#include "engine/core/asset_files.h"
#include "engine/core/message_text.h"
#include "engine/core/registry.h"
#include "engine/platform/platform.h"
#include "engine/platform/social_sdk.h"

namespace engine {

namespace {

// Keeps a reference to the JSON, not a copy, so the document must outlive the reader and every
// reader made by Section.
class SettingsReader {
 public:
  SettingsReader(std::string file, const Json& doc, std::string prefix = "")
      : file_(std::move(file)), doc_(doc), prefix_(std::move(prefix)) {
    if (!doc_.is_object()) Fail("", "expected an object of settings");
  }

  void OnlyKeys(std::initializer_list<const char*> keys) const {
    for (auto it = doc_.begin(); it != doc_.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) Fail(it.key(), "unknown setting");
    }
  }
  const Json* Find(const char* key) const { return doc_.contains(key) ? &doc_[key] : nullptr; }

  template <class T>
  std::optional<T> Get(const char* key) const {
    const Json* v = Find(key);
    if (!v) return std::nullopt;
    // A key that is present with a null value fails these checks; only a missing key gives
    // nullopt.
    if constexpr (std::is_same_v<T, bool>) {
      if (!v->is_boolean()) Fail(key, "expected true or false");
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!v->is_string()) Fail(key, "expected a string");
    } else {
      if (!v->is_number()) Fail(key, "expected a number");
    }
    return v->get<T>();
  }
  // One of `names`, answered by position.
  std::optional<std::size_t> OneOf(const char* key, std::initializer_list<const char*> names) const {
    auto value = Get<std::string>(key);
    if (!value) return std::nullopt;
    // The list grows during the scan, so after a mismatch it holds every name for the message, as
    // in "online, offline".
    std::string list;
    std::size_t i = 0;
    for (const char* n : names) {
      if (*value == n) return i;
      list += (i++ ? ", " : "") + std::string(n);
    }
    Fail(key, "expected one of " + list);
  }
  // The key must exist, so callers test with Find first. The prefix grows by "socialSdk.", and a
  // bad appId is reported as socialSdk.appId.
  SettingsReader Section(const char* key) const { return SettingsReader(file_, doc_[key], prefix_ + key + "."); }

  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    if (key.empty() && prefix_.empty()) throw SceneLoadError(file_ + ": " + what);
    const std::string name = prefix_ + key;
    // An empty key means the section itself is wrong: "socialSdk." loses its final dot and is
    // reported as socialSdk.
    throw SceneLoadError(file_ + ", setting " + Quoted(key.empty() ? name.substr(0, name.size() - 1) : name) + ": " +
                         what);
  }

 private:
  std::string file_;
  const Json& doc_;
  std::string prefix_;
};

}  // namespace

void LoadProjectSettings(World& world, const std::string& path) {
  const std::filesystem::path full = std::filesystem::path(world.AssetsRoot()) / path;
  std::error_code ec;
  // With an error code, exists answers false instead of throwing, so a path that cannot be
  // examined counts as a missing file.
  if (!std::filesystem::exists(full, ec)) return;
  const std::string file = Printable(path);
  const Json doc = ParseJson(ReadFileText(full.string(), file), file);

  // Everything is checked before anything is applied.
  SettingsReader top(path, doc);
  top.OnlyKeys({"network", "platform", "developmentBuild", "socialSdk"});
  const auto network = top.OneOf("network", {"online", "offline"});
  const auto platform = top.OneOf("platform", {"Android", "IPhonePlayer"});
  const auto development = top.Get<bool>("developmentBuild");
  SocialSdkConfig social;
  if (top.Find("socialSdk")) {
    SettingsReader s = top.Section("socialSdk");
    s.OnlyKeys({"appId", "clientToken", "callbackDelaySeconds", "failInitialization"});
    social.appId = s.Get<std::string>("appId").value_or("");
    social.clientToken = s.Get<std::string>("clientToken").value_or("");
    social.callbackDelaySeconds = s.Get<double>("callbackDelaySeconds").value_or(0);
    if (social.callbackDelaySeconds < 0) s.Fail("callbackDelaySeconds", "expected 0 or more seconds");
    social.failInitialization = s.Get<bool>("failInitialization").value_or(false);
  }

  PlatformModule& p = world.GetModule<PlatformModule>();
  if (network)
    p.settingsOverride =
        *network == 0 ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
  if (platform && !p.platformFromBuild)
    p.platform = *platform == 0 ? RuntimePlatform::Android : RuntimePlatform::IPhonePlayer;
  if (development && !p.debugBuildFromBuild) p.debugBuild = *development;
  // Replaced as a whole: without a socialSdk section the module gets empty strings, no delay and
  // no forced failure.
  world.GetModule<SocialSdkModule>().config = std::move(social);
}

}  // namespace engine
