#pragma once
// Stored preferences: a key-value store of whole numbers and strings.
//
// Each world holds its preferences in memory. A world that was given a data
// folder (the app does that at launch) reads FOLDER/prefs.json when it is
// given it and writes it on Save() and when the world shuts down, the way an
// engine writes its preferences on quit. Other worlds (tests) keep them in
// memory only, unless a test gives one a folder. Keys hold whole numbers or
// strings.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/world.h"

namespace engine {

class PreferencesModule : public WorldModule {
 public:
  explicit PreferencesModule(World&) {}
  // Binds the store to FOLDER/prefs.json and reads it; an unreadable file is
  // logged as an error and the store starts empty.
  void UseFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  // Writes the file if anything changed since it was read or written.
  void Save();
  void OnShutdown() override;

  bool Has(const std::string& key) const { return values_.contains(key); }
  const nlohmann::json* Find(const std::string& key) const;
  void Set(const std::string& key, nlohmann::json value);
  void Delete(const std::string& key);

 private:
  std::string folder_;
  nlohmann::json values_ = nlohmann::json::object();
  bool changed_ = false;
};

struct PlayerPrefs {
  // True for a stored key whatever its type or value.
  static bool HasKey(const std::string& key);
  // The default when the key is missing or holds a string.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  // The default when the key is missing or holds a number.
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  // Writes the store out now (nothing to do for a store in memory only).
  static void Save();
  // $PROTOPLAY_DATA, else $XDG_DATA_HOME/protoplay, else ~/.local/share/protoplay.
  static std::string DefaultFolder();
};

}  // namespace engine
