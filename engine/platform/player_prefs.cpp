#include "engine/platform/player_prefs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
ModuleRegistrar<PreferencesModule> registrar("preferences", 0);

PreferencesModule& Store() { return World::Current().GetModule<PreferencesModule>(); }

std::string FileIn(const std::string& folder) { return (fs::path(folder) / "prefs.json").string(); }
}  // namespace

void PreferencesModule::UseFolder(const std::string& folder) {
  folder_ = folder;
  values = nlohmann::json::object();
  const std::string file = FileIn(folder);
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  std::ifstream in(file);
  try {
    nlohmann::json doc = nlohmann::json::parse(in);
    if (!doc.is_object()) throw std::runtime_error("expected an object of keys");
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.value().is_number_integer() || it.value().is_string()) values[it.key()] = it.value();
  } catch (const std::exception& e) {
    Debug::LogError("preferences " + file + " could not be read and start empty: " + e.what());
    values = nlohmann::json::object();
  }
}

void PreferencesModule::Save() {
  if (folder_.empty()) return;
  const std::string file = FileIn(folder_);
  const std::string temp = file + ".tmp";
  std::error_code ec;
  fs::create_directories(folder_, ec);
  {
    std::ofstream out(temp, std::ios::trunc);
    out << values.dump(2) << "\n";
    if (!out) throw InvalidOperationException("cannot write preferences to " + temp);
  }
  // Replaced in one step, so a crash never leaves half a file.
  fs::rename(temp, file, ec);
  if (ec) throw InvalidOperationException("cannot write preferences to " + file + ": " + ec.message());
}

void PreferencesModule::OnShutdown() {
  try {
    Save();
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  }
}

bool PlayerPrefs::HasKey(const std::string& key) { return Store().values.contains(key); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const nlohmann::json& v = Store().values;
  auto it = v.find(key);
  return it != v.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Store().values[key] = value; }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const nlohmann::json& v = Store().values;
  auto it = v.find(key);
  return it != v.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().values[key] = value; }

void PlayerPrefs::DeleteKey(const std::string& key) { Store().values.erase(key); }

void PlayerPrefs::Save() { Store().Save(); }

std::string PlayerPrefs::DefaultFolder() {
  if (const char* env = std::getenv("PROTOPLAY_DATA"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "protoplay").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "protoplay").string();
}

}  // namespace engine
