#include "engine/platform/player_prefs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

PreferencesModule& Store() { return World::Current().GetModule<PreferencesModule>(); }

std::string FileIn(const std::string& folder) { return (fs::path(folder) / "prefs.json").string(); }
}  // namespace

void PreferencesModule::UseFolder(const std::string& folder) {
  folder_ = folder;
  changed_ = false;
  values_ = nlohmann::json::object();
  const std::string file = FileIn(folder);
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  std::ifstream in(file);
  try {
    nlohmann::json doc = nlohmann::json::parse(in);
    if (!doc.is_object()) throw std::runtime_error("expected an object of keys");
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.value().is_number_integer() || it.value().is_string()) values_[it.key()] = it.value();
  } catch (const std::exception& e) {
    Debug::LogError("preferences " + file + " could not be read and start empty: " + e.what());
    values_ = nlohmann::json::object();
  }
}

const nlohmann::json* PreferencesModule::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

void PreferencesModule::Set(const std::string& key, nlohmann::json value) {
  values_[key] = std::move(value);
  changed_ = true;
}

void PreferencesModule::Delete(const std::string& key) { changed_ = values_.erase(key) > 0 || changed_; }

void PreferencesModule::Save() {
  if (folder_.empty() || !changed_) return;
  const std::string file = FileIn(folder_);
  const std::string temp = file + ".tmp";
  std::error_code ec;
  fs::create_directories(folder_, ec);
  {
    std::ofstream out(temp, std::ios::trunc);
    out << values_.dump(2) << "\n";
    if (!out) throw InvalidOperationException("cannot write preferences to " + temp);
  }
  // Replaced in one step, so a crash never leaves half a file.
  fs::rename(temp, file, ec);
  if (ec) throw InvalidOperationException("cannot write preferences to " + file + ": " + ec.message());
  changed_ = false;
}

void PreferencesModule::OnShutdown() {
  try {
    Save();
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  }
}

bool PlayerPrefs::HasKey(const std::string& key) { return Store().Has(key); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const nlohmann::json* v = Store().Find(key);
  return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Store().Set(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  const nlohmann::json* v = Store().Find(key);
  return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().Set(key, value); }

void PlayerPrefs::DeleteKey(const std::string& key) { Store().Delete(key); }

void PlayerPrefs::Save() { Store().Save(); }

std::string PlayerPrefs::DefaultFolder() {
  if (const char* env = std::getenv("PROTOPLAY_DATA"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "protoplay").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "protoplay").string();
}

}  // namespace engine
