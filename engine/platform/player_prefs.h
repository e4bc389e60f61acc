#pragma once
// Stored preferences: a key-value store of whole numbers and strings.
//
// Each world holds its preferences in memory. A world that was given a data
// folder (the app does that at launch) reads FOLDER/prefs.json when it is
// given it and writes it on Save() and when the world shuts down, the way an
// engine writes its preferences on quit. Other worlds (tests) keep them in
// memory only, unless a test gives one a folder. Keys set here hold whole
// numbers or strings; keys of other types in the file are kept as they are.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/world.h"

namespace engine {

class PreferencesModule : public WorldModule {
 public:
  explicit PreferencesModule(World&) {}
  // Binds the store to FOLDER/prefs.json and reads it. A file that is there
  // but cannot be read is left as it is, and the store stays read-only for
  // the run (with a warning). A file that is not a JSON object of keys is
  // logged as an error and the store starts empty; the file is set aside as
  // prefs.json.corrupt (or .corrupt-2, ...) before anything new is written.
  void UseFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  bool ReadOnly() const { return readOnly_; }
  // Writes the file if anything changed since it was read or written: to a
  // fresh temporary file beside it, flushed to the disk, then renamed over
  // it, so the file holds the old or the new contents whatever happens.
  // Throws InvalidOperationException when it cannot, and the old file stays.
  void Save();
  void OnShutdown() override;

  bool Has(const std::string& key) const { return values_.contains(key); }
  const nlohmann::json* Find(const std::string& key) const;
  void Set(const std::string& key, nlohmann::json value);
  void Delete(const std::string& key);

  // Faults for tests, which run as root where permissions stop nothing: a
  // read that fails, and writes that fail halfway, as on a full disk.
  struct Faults {
    bool failRead = false;
    bool failWrite = false;
  };
  void SetFaults(Faults faults) { faults_ = faults; }

 private:
  void WriteFile(const std::string& file);

  std::string folder_;
  // Every key read is kept, with its value as it was, whatever its type.
  nlohmann::json values_ = nlohmann::json::object();
  bool changed_ = false;
  bool readOnly_ = false;
  bool corrupt_ = false;
  Faults faults_;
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
