/*
 * Keeps preferences as one JSON object in memory, loaded from a folder's prefs.json and written
 * back whole. UseFolder must come before Save, which does nothing while the folder name is empty.
 * Three flags link loading to saving: one blocks saves after a failed read, one makes Save move a
 * damaged file away first, and one skips saves when nothing changed. The PlayerPrefs calls pass
 * through to the current world's module.
 */
#include "engine/platform/player_prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/asset_files.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

PreferencesModule& Store() { return World::Current().GetModule<PreferencesModule>(); }

std::string FileIn(const std::string& folder) { return (fs::path(folder) / "prefs.json").string(); }

// The whole file, or the reason it cannot be had.
bool ReadAll(const std::string& file, bool fail, std::string& text, std::string& why) {
  if (fail) {
    why = std::strerror(EIO);
    return false;
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal cut the read short before any data came; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// The first free name beside `file` for a copy that is set aside.
std::string AsideName(const std::string& file) {
  std::error_code ec;
  std::string name = file + ".corrupt";
  // The link itself is examined, not its target, so a dangling link also counts as a taken name.
  // The names tried are prefs.json.corrupt, then prefs.json.corrupt-2, -3 and so on.
  for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) name = file + ".corrupt-" + std::to_string(n);
  return name;
}

}  // namespace

void PreferencesModule::UseFolder(const std::string& folder) {
  folder_ = folder;
  // Starts afresh for the new folder; changes not yet saved to a previous one are dropped.
  changed_ = readOnly_ = corrupt_ = false;
  values_ = nlohmann::json::object();
  const std::string file = FileIn(folder);
  std::error_code ec;
  // Looks at the link itself, so a link whose target is missing counts as present. Opening it then
  // fails and the run becomes read-only, instead of starting empty and replacing the link.
  const bool there = fs::exists(fs::symlink_status(file, ec));
  std::string text, why;
  // A missing file may also be reported through the error code, but that is an ordinary first run.
  if (ec && ec != std::errc::no_such_file_or_directory)
    why = ec.message();
  else if (!there)
    return;
  if (!why.empty() || !ReadAll(file, faults_.failRead, text, why)) {
    // Taking it for empty would overwrite what may be good preferences at
    // the next save.
    Debug::LogWarning("preferences " + file + " cannot be read (" + why +
                      "): the file is left as it is and nothing is saved this run");
    readOnly_ = true;
    return;
  }
  try {
    nlohmann::json doc = ParseJson(text, "");
    // Valid JSON of another shape, such as an array, is handled like damaged text. The values are
    // replaced only after this test, so on failure they stay the empty object set above.
    if (!doc.is_object()) throw std::runtime_error("expected an object of keys");
    values_ = std::move(doc);
  } catch (const std::exception& e) {
    Debug::LogError("preferences " + file + " could not be read and start empty: " + e.what() +
                    "; the file is set aside before the next save");
    // The changed flag stays false, so the damaged file is not touched until a preference changes
    // and Save runs.
    corrupt_ = true;
  }
}

// The pointer leads into the stored object, so use it before the next Set, Delete or UseFolder.
const nlohmann::json* PreferencesModule::Find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

void PreferencesModule::Set(const std::string& key, nlohmann::json value) {
  values_[key] = std::move(value);
  changed_ = true;
}

// The erase stands first so that an earlier change cannot short-circuit it. Deleting an absent key
// leaves the flag as it was.
void PreferencesModule::Delete(const std::string& key) { changed_ = values_.erase(key) > 0 || changed_; }

void PreferencesModule::Save() {
  if (folder_.empty() || !changed_ || readOnly_) return;
  const std::string file = FileIn(folder_);
  std::error_code ec;
  // An error here is not checked, because creating the temporary file in a missing folder fails
  // and reports it.
  fs::create_directories(folder_, ec);
  if (corrupt_) {
    // Kept for whoever wants to recover it by hand.
    const std::string aside = AsideName(file);
    fs::rename(file, aside, ec);
    // If the file has vanished since loading there is nothing to keep. On other errors the throw
    // leaves the corrupt flag set, so the next Save tries the move again before writing.
    if (ec && ec != std::errc::no_such_file_or_directory)
      throw InvalidOperationException("cannot set the unreadable preferences " + file + " aside: " + ec.message());
    if (!ec) Debug::LogWarning("preferences " + file + " were set aside as " + aside);
    corrupt_ = false;
  }
  WriteFile(file);
  // Reached only when the write succeeded; after a failure the change stays pending for a later
  // Save.
  changed_ = false;
}

void PreferencesModule::WriteFile(const std::string& file) {
  // A name of its own, so that two processes saving at once never write
  // into the same temporary file.
  std::string temp = file + ".tmp-XXXXXX";
  // Fills in the X characters in place, so temp then holds the real name. The file lies beside the
  // target, which keeps the final rename within one folder.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  // The error number is passed in as a value, since close and unlink may change errno before the
  // message is built.
  auto fail = [&](const char* step, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw InvalidOperationException("cannot write preferences to " + file + " (" + step + "): " + std::strerror(error));
  };
  if (fd < 0)
    throw InvalidOperationException("cannot write preferences to " + file + " (create): " + std::strerror(errno));
  const std::string text = values_.dump(2) + "\n";
  // An injected fault stops halfway, as a disk that fills up would.
  const std::size_t limit = faults_.failWrite ? text.size() / 2 : text.size();
  for (std::size_t done = 0; done < limit;) {
    // A write may accept fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, text.data() + done, limit - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("write", errno);
    done += static_cast<std::size_t>(n);
  }
  // With the fault on, a text of 100 bytes stops after 50; the temporary file is removed and the
  // old preferences stay untouched.
  if (limit < text.size()) fail("write", ENOSPC);
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (::fsync(fd) != 0) fail("flush", errno);
  const int closed = ::close(fd);
  // Cleared before the result is checked, so that fail does not close the descriptor a second
  // time.
  fd = -1;
  if (closed != 0) fail("close", errno);
  if (::rename(temp.c_str(), file.c_str()) != 0) fail("rename", errno);
  // The rename itself lives in the folder: flush that too.
  const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0)
    throw InvalidOperationException("cannot flush the preferences folder " + folder_ + ": " + std::strerror(errno));
  // Some file systems cannot flush a folder and answer EINVAL, which counts as success. The error
  // is kept here because close may change errno.
  const int synced = ::fsync(dir) == 0 || errno == EINVAL ? 0 : errno;
  ::close(dir);
  if (synced != 0)
    throw InvalidOperationException("cannot flush the preferences folder " + folder_ + ": " + std::strerror(synced));
}

// A failed save is logged rather than thrown, so it does not interrupt the shutdown.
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
  // A missing key and a value of another kind both give the default; the stored value is left
  // alone.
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

// A variable set to nothing counts as unset. PROTOPLAY_DATA is used as it stands, while
// XDG_DATA_HOME=/data gives /data/protoplay. Without HOME the path starts at the current
// directory.
std::string PlayerPrefs::DefaultFolder() {
  if (const char* env = std::getenv("PROTOPLAY_DATA"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "protoplay").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local" / "share" / "protoplay").string();
}

}  // namespace engine
