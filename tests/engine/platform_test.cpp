/*
 * Tests resource folders, stored preferences and launch hooks against worlds built over a
 * temporary asset folder. Each test writes the asset files it needs and then calls Start, which
 * builds the world on that folder; the static engine calls, such as Resources::LoadAll, are made
 * while that world exists. Small asset and component types are registered under the names that the
 * JSON files give as their type. Tests that need a relaunch reset the world and start another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/scene_file.h"
#include "engine/platform/player_prefs.h"
#include "engine/platform/resources.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// An abstract initialiser-like base with two kinds below it, and an unrelated
// data asset kind that shares their folder.
class Starter : public ScriptableObject {
 public:
  static void Reflect(TypeBuilder<Starter>& t) { t.Base<ScriptableObject>().Field("id", &Starter::id); }
  virtual int Kind() const = 0;
  int id = -1;
};
class SocialStarter : public Starter {
 public:
  static void Reflect(TypeBuilder<SocialStarter>& t) { t.Base<Starter>(); }
  int Kind() const override { return 1; }
};
class AdsStarter : public Starter {
 public:
  static void Reflect(TypeBuilder<AdsStarter>& t) { t.Base<Starter>(); }
  int Kind() const override { return 2; }
};
class Palette : public ScriptableObject {
 public:
  static void Reflect(TypeBuilder<Palette>& t) { t.Base<ScriptableObject>(); }
};

class StarterHolder : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<StarterHolder>& t) {
    t.Base<MonoBehaviour>().Field("starter", &StarterHolder::starter);
  }
  Ref<Starter> starter;
};

class PlatformTest : public ::testing::Test {
 protected:
  TempDir assets;
  LogCapture log;
  std::unique_ptr<World> world;
  // Runs before every test, so each type is registered again within one process. It has to come
  // before any file is loaded, because the files name their types by these strings.
  PlatformTest() {
    RegisterType<Starter>("Starter");
    RegisterType<SocialStarter>("SocialStarter");
    RegisterType<AdsStarter>("AdsStarter");
    RegisterType<Palette>("Palette");
    RegisterType<StarterHolder>("StarterHolder");
  }
  void Start() { world = std::make_unique<World>(assets.Path()); }
};

TEST_F(PlatformTest, LoadAllFindsDerivedTypesInFileOrderAsTheSameObjects) {
  // Written out of order: the answer follows the file names.
  assets.Write("Resources/Initialize/c_ads.json", R"({"type": "AdsStarter", "id": 3})");
  assets.Write("Resources/Initialize/a_social.json", R"({"type": "SocialStarter", "id": 89})");
  assets.Write("Resources/Initialize/b_palette.json", R"({"type": "Palette"})");
  assets.Write("Resources/Initialize/notes.txt", "not an asset");
  assets.Write("Resources/Initialize/deeper/d.json", R"({"type": "AdsStarter"})");
  Start();

  std::vector<Starter*> all = Resources::LoadAll<Starter>("Initialize");
  // The palette is of another kind, the text file is no asset and the subfolder is not searched,
  // which leaves a_social and then c_ads.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->id, 89);
  EXPECT_EQ(all[1]->Kind(), 2);
  EXPECT_EQ(ToString(*all[0]), "a_social (SocialStarter)");
  // The vectors hold pointers, so equality means that a second load returns the same objects and
  // not fresh copies.
  EXPECT_EQ(Resources::LoadAll<Starter>("Initialize"), all);
  EXPECT_EQ(Resources::LoadAll<AdsStarter>("Initialize"), std::vector<AdsStarter*>{static_cast<AdsStarter*>(all[1])});
  EXPECT_TRUE(Resources::LoadAll<Starter>("Ads").empty());

  // A scene that names the file holds the same object the folder gave.
  Scene& scene = world->CreateScene("s");
  // A scene names the asset by its path from the asset folder, with Resources and the extension,
  // while LoadAll takes a folder below Resources.
  LoadSceneJson(*world, Json::parse(R"({"objects": [{"name": "H", "components": [
                  {"type": "StarterHolder", "starter": {"asset": "Resources/Initialize/a_social.json"}}]}]})"),
                "s.json", scene);
  StarterHolder* holder = world->FindByPath("H")->GetComponent<StarterHolder>();
  EXPECT_EQ(holder->starter.Get(), all[0]);

  // A destroyed data asset tests absent; the folder then loads a new one.
  world->Destroy(all[0]);
  world->Tick();
  EXPECT_FALSE(holder->starter);
  Starter* again = Resources::LoadAll<Starter>("Initialize").front();
  EXPECT_EQ(again->id, 89);
}

TEST_F(PlatformTest, BadResourceFileFailsNamingFileAndField) {
  // The quotes make this id a string, which is not converted even though it holds digits. The
  // error comes from LoadAll, as Start had already passed.
  assets.Write("Resources/Initialize/a.json", R"({"type": "SocialStarter", "id": "89"})");
  Start();
  try {
    Resources::LoadAll<Starter>("Initialize");
    FAIL() << "loaded";
  } catch (const SceneLoadError& e) {
    EXPECT_EQ(std::string(e.what()), "Resources/Initialize/a.json, field 'id': expected a number");
  }
}

TEST_F(PlatformTest, PreferencesOutliveTheWorldOnlyWithAFolder) {
  TempDir data;
  Start();
  world->GetModule<PreferencesModule>().UseFolder(data.Path());
  PlayerPrefs::SetInt("priv_accept", 0);  // no Save: shutting down writes it
  PlayerPrefs::SetString("name", "x");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  world.reset();

  Start();  // a world without a folder keeps nothing of the last launch
  EXPECT_FALSE(PlayerPrefs::HasKey("priv_accept"));
  world->GetModule<PreferencesModule>().UseFolder(data.Path());
  EXPECT_TRUE(PlayerPrefs::HasKey("priv_accept"));  // present, whatever the value
  // The default of 7 tells a stored 0 from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("priv_accept", 7), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  // A key of the other type answers the default.
  EXPECT_EQ(PlayerPrefs::GetInt("name", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetString("priv_accept", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetString("name"), "x");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PlatformTest, UnreadablePreferencesStartEmptyWithAnError) {
  TempDir data;
  data.Write("prefs.json", "{not json");
  Start();
  world->GetModule<PreferencesModule>().UseFolder(data.Path());
  EXPECT_FALSE(PlayerPrefs::HasKey("priv_accept"));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("prefs.json could not be read"), std::string::npos);
}

// At namespace scope because the launch hook outlives the test that registers it and still appends
// here when later worlds load their first scene.
std::vector<std::string> launchCalls;

class LaunchProbe : public MonoBehaviour {
 public:
  void Awake() override { launchCalls.push_back(GetGameObject().GetName() + ".Awake"); }
  void Start() override { launchCalls.push_back(GetGameObject().GetName() + ".Start"); }
};

// The static inside makes the hook register once per process even if the test is repeated; a
// second registration would put hook in the list twice.
TEST_F(PlatformTest, LaunchHookRunsOnceAfterTheFirstSceneHasLoaded) {
  // Hooks stay for the program's life: every later world's first load runs this one too.
  static const bool hookRegistered = (RegisterLaunchHook([] { launchCalls.push_back("hook"); }), true);
  ASSERT_TRUE(hookRegistered);
  RegisterType<LaunchProbe>("LaunchProbe");
  assets.Write("scenes/a.json", R"({"objects": [{"name": "A", "components": [{"type": "LaunchProbe"}]}]})");
  assets.Write("scenes/b.json", R"({"objects": [{"name": "B", "components": [{"type": "LaunchProbe"}]}]})");
  assets.Write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    launchCalls.clear();
    Start();
    world->LoadBuildListFile("build.json");
    world->LoadSceneImmediate(0);
    world->Tick();
    world->LoadScene(1);
    world->Tick();
    world->LoadScene(0);
    world->Tick();
    // Loading scene 0 gives A.Awake and the hook, and the first tick gives A.Start. The later
    // loads do not run the hook again. The list ends at A.Awake with no A.Start after it, because
    // a tick starts waiting components before it loads the requested scene, so the last A would
    // start on a tick that is not run.
    EXPECT_EQ(launchCalls, (std::vector<std::string>{"A.Awake", "hook", "A.Start", "B.Awake", "B.Start", "A.Awake"}));
    world.reset();
  }
}

}  // namespace
