/*
 * Checks what the preferences module leaves on disk when things go wrong: failed writes, files it
 * cannot read or parse, kills amid a save and two processes saving at once. The tests point the
 * module at a temporary folder with UseFolder, which reads prefs.json, then change values, save,
 * and compare the file's contents or the names in the folder. Calling UseFolder again makes the
 * same module read anew. The process tests fork children that save a self-describing document,
 * which the parent judges with Torn.
 */
#include "engine/platform/player_prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "support/fixture.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::Slurp;
using testing_support::TempDir;
using testing_support::WorldTest;

namespace {

namespace fs = std::filesystem;

class PreferencesFileTest : public WorldTest {
 protected:
  TempDir data;
  PreferencesModule& prefs = world.GetModule<PreferencesModule>();
  std::string File() const { return data.Path() + "/prefs.json"; }
  // Lists everything in the folder, so that a forgotten temporary or a set-aside copy shows up
  // beside prefs.json.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(data.Path())) names.insert(e.path().filename().string());
    return names;
  }
  // Saves in a child process, for ever or `times` times, a document that
  // tells whether it was written whole: a block of one letter, and its size.
  // With `saved`, the child writes a byte to it as each save begins.
  pid_t SaveInChild(char letter, std::size_t size, int times, int saved = -1) {
    // The child works on its own copy of the module and shares only the files and the pipe. It
    // must leave through _exit and let no exception out: returning would run the rest of the test
    // and the fixture's cleanup a second time, in the child.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    try {
      for (int i = 0; times < 0 || i < times; ++i) {
        if (saved >= 0 && ::write(saved, "s", 1) != 1) ::_exit(2);
        prefs.Set("blob", std::string(size, letter));
        prefs.Set("size", static_cast<int>(size));
        prefs.Set("round", i);
        prefs.Save();
      }
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  // Empty when the file holds a whole document of SaveInChild's, else why not.
  static std::string Torn(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not JSON: " + text.substr(0, 80);
    if (!doc.contains("blob") || !doc["blob"].is_string() || !doc.contains("size")) return "keys missing";
    const std::string blob = doc["blob"];
    // Two saves of different length or letter cannot mix unseen: 30000 x's beside a size of 50000
    // fail the length check, and a block with both x and y fails the letter check.
    if (blob.size() != doc["size"].get<std::size_t>() || blob.find_first_not_of(blob.front()) != std::string::npos)
      return "mixed contents";
    return "";
  }
};

TEST_F(PreferencesFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  prefs.UseFolder(data.Path());
  prefs.Set("coins", 10);
  prefs.Save();
  const std::string old = Slurp(File());
  prefs.SetFaults({.failWrite = true});
  prefs.Set("coins", 20);
  prefs.Set("name", std::string(10000, 'n'));
  try {
    prefs.Save();
    FAIL() << "saved";
  } catch (const InvalidOperationException& e) {
    EXPECT_NE(std::string(e.what()).find("prefs.json (write): No space left on device"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Slurp(File()), old);
  EXPECT_EQ(Names(), std::set<std::string>{"prefs.json"});
  // The change is still pending: the next good save writes it.
  prefs.SetFaults({});
  prefs.Save();
  EXPECT_EQ(nlohmann::json::parse(Slurp(File()))["coins"], 20);
}

TEST_F(PreferencesFileTest, AFileThatCannotBeReadIsLeftAsItIsAndNothingIsSaved) {
  struct Case {
    const char* name;
    bool folder;  // prefs.json is a folder, or a file whose read fails
  } cases[] = {{"read fails", false}, {"a folder", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(File());
    if (c.folder)
      fs::create_directory(File());
    else
      data.Write("prefs.json", R"({"coins": 99})");
    log.lines.clear();
    // Has to come before UseFolder, which does the read. A folder in the file's place fails by
    // itself and needs no fault.
    prefs.SetFaults({.failRead = !c.folder});
    prefs.UseFolder(data.Path());
    EXPECT_TRUE(prefs.ReadOnly());
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("prefs.json cannot be read"), std::string::npos) << log.Warnings()[0];
    EXPECT_NE(log.Warnings()[0].find("nothing is saved this run"), std::string::npos);
    prefs.Set("coins", 0);
    prefs.Save();
    prefs.OnShutdown();
    if (c.folder)
      EXPECT_TRUE(fs::is_directory(File()));
    else
      EXPECT_EQ(Slurp(File()), R"({"coins": 99})");
    EXPECT_EQ(Names(), std::set<std::string>{"prefs.json"});
  }
}

TEST_F(PreferencesFileTest, ACorruptFileIsSetAsideBeforeAnythingNewIsWritten) {
  const char* bad[] = {"{not json", "[1, 2]"};
  const char* aside[] = {"prefs.json.corrupt", "prefs.json.corrupt-2"};
  // The second pass finds prefs.json.corrupt taken and goes to the -2 name, so neither broken file
  // is lost. [1, 2] is valid JSON but not an object, and counts as corrupt just the same.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(bad[i]);
    data.Write("prefs.json", bad[i]);
    log.lines.clear();
    prefs.UseFolder(data.Path());
    EXPECT_FALSE(prefs.ReadOnly());
    EXPECT_FALSE(prefs.Has("coins"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("set aside before the next save"), std::string::npos) << log.Errors()[0];
    EXPECT_EQ(Slurp(File()), bad[i]);  // nothing moves until a save
    prefs.Set("coins", i);
    prefs.Save();
    EXPECT_EQ(Slurp(data.Path() + "/" + aside[i]), bad[i]);
    EXPECT_EQ(nlohmann::json::parse(Slurp(File()))["coins"], i);
  }
}

TEST_F(PreferencesFileTest, ValuesOfOtherTypesAreKeptAsTheyAre) {
  const nlohmann::json stored = {
      {"volume", 0.5}, {"muted", true}, {"slots", {{"a", {1, 2}}}}, {"none", nullptr}, {"coins", 3}};
  data.Write("prefs.json", stored.dump());
  prefs.UseFolder(data.Path());
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_TRUE(PlayerPrefs::HasKey("volume"));
  EXPECT_EQ(PlayerPrefs::GetInt("volume", 7), 7);  // not a whole number
  EXPECT_EQ(PlayerPrefs::GetString("muted", "d"), "d");
  PlayerPrefs::SetInt("coins", 4);
  PlayerPrefs::Save();
  nlohmann::json expected = stored;
  expected["coins"] = 4;
  EXPECT_EQ(nlohmann::json::parse(Slurp(File())), expected);
}

TEST_F(PreferencesFileTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewContents) {
  prefs.UseFolder(data.Path());
  // Gives the file a whole document before the first child runs, so a kill ahead of any finished
  // save still leaves something Torn accepts.
  prefs.Set("blob", "a");
  prefs.Set("size", 1);
  prefs.Save();
  std::mt19937 random(7);
  std::set<std::string> seen;
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  for (int run = 0; run < 500; ++run) {
    // Letter and size change with every run, c with 2000 and then b with 2001, so a file mixed
    // from two children's saves is noticed.
    const pid_t child = SaveInChild(run % 2 ? 'b' : 'c', 2000 + run, -1, pipe[1]);
    ASSERT_GT(child, 0);
    // From its first byte on, the child is always amid a save.
    char byte;
    ASSERT_EQ(::read(pipe[0], &byte, 1), 1);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run << ": the child stopped saving by itself";
    // The bytes of later saves are of no use now.
    for (int flags = ::fcntl(pipe[0], F_GETFL); ::fcntl(pipe[0], F_SETFL, flags | O_NONBLOCK) == 0;) {
      // Empties the pipe without waiting. A byte left over would satisfy the next run's read
      // before its child had begun a save; the flags are then put back so that read blocks again.
      while (::read(pipe[0], &byte, 1) == 1) {
      }
      ::fcntl(pipe[0], F_SETFL, flags);
      break;
    }
    const std::string text = Slurp(File());
    ASSERT_EQ(Torn(text), "") << "run " << run;
    seen.insert(text);
  }
  ::close(pipe[0]);
  ::close(pipe[1]);
  // Kills landed both before and after some save finished. How many distinct
  // contents survive depends on how fast saves run (far fewer under sanitizers),
  // so only that much is certain.
  EXPECT_GE(seen.size(), 2u);
}

TEST_F(PreferencesFileTest, TwoProcessesSavingAtOnceNeverLeaveATornFile) {
  prefs.UseFolder(data.Path());
  const pid_t first = SaveInChild('x', 30000, 100);
  const pid_t second = SaveInChild('y', 50000, 100);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  int done = 0, statuses[2] = {-1, -1};
  while (done < 2) {
    // The file may be absent until one child has finished its first save.
    if (fs::exists(File())) {
      ASSERT_EQ(Torn(Slurp(File())), "");
    }
    // WNOHANG makes waitpid return at once, so the file is checked again and again while the
    // children write. A status of -1 marks a child not yet collected.
    for (int i = 0; i < 2; ++i)
      if (statuses[i] == -1 && ::waitpid(i ? second : first, &statuses[i], WNOHANG) > 0) ++done;
  }
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  EXPECT_EQ(Torn(Slurp(File())), "");
  EXPECT_EQ(Names(), std::set<std::string>{"prefs.json"});
}

}  // namespace
