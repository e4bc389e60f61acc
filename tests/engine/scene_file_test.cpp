/*
 * Loads scene, prefab and data asset files from a temporary folder, both good ones and ones with a
 * single mistake. The small types at the top declare one field for each kind of value a file can
 * hold, and the fixture registers them and supplies a world over that folder. Good files are
 * checked through the objects they produce and the order of their Awake calls, which collect in a
 * shared list. Bad ones come from two tables that pair a text with the message it must cause, so a
 * change of wording in the loader has to be made here as well.
 */
#include "engine/core/scene_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/enum_traits.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

enum class Dial { Low, High };

}  // namespace

// Gives the loader the names it accepts for Dial. It must stand before the code that loads such a
// field, and outside the unnamed namespace because it specialises a template of the engine.
template <>
struct engine::EnumTraits<Dial> {
  static const std::vector<std::pair<Dial, const char*>>& Values() {
    static const std::vector<std::pair<Dial, const char*>> v{{Dial::Low, "Low"}, {Dial::High, "High"}};
    return v;
  }
};

namespace {

// Paths of the objects whose Gauge woke, in order. Shared by all tests, hence cleared in SetUp.
std::vector<std::string> awakes;

// A data asset with plain values and references to other assets.
class Reading : public ScriptableObject {
 public:
  static void Reflect(TypeBuilder<Reading>& t) {
    t.Base<ScriptableObject>()
        .Field("level", &Reading::level)
        .Field("samples", &Reading::samples)
        .Field("next", &Reading::next)
        .Field("spawn", &Reading::spawn);
  }
  int level = 0;
  std::vector<float> samples;
  // Lets one asset file refer to another of the same type, and so also to itself, which the cycle
  // case relies on.
  Ref<Reading> next;
  Ref<GameObject> spawn;
};
class AbstractReading : public ScriptableObject {
 public:
  // Declares the data asset base, so the type gets past that check and the load fails on being
  // abstract alone.
  static void Reflect(TypeBuilder<AbstractReading>& t) { t.Base<ScriptableObject>(); }
  // Pure virtual, so the class can be registered but not instantiated.
  virtual void Read() = 0;
};

class Gauge : public MonoBehaviour {
 public:
  // Field makes a member loadable from a file, while State does not: a scene that sets
  // "awakeValue" is refused. Method offers Ping to event listeners under that name, and anything
  // not offered, such as "Pong", is an error.
  static void Reflect(TypeBuilder<Gauge>& t) {
    t.Base<MonoBehaviour>()
        .Field("value", &Gauge::value)
        .Field("label", &Gauge::label)
        .Field("dial", &Gauge::dial)
        .Field("values", &Gauge::values)
        .Field("target", &Gauge::target)
        .Field("peer", &Gauge::peer)
        .Field("reading", &Gauge::reading)
        .Field("onPing", &Gauge::onPing)
        .State("awakeValue", &Gauge::awakeValue)
        .Method<&Gauge::Ping>("Ping");
  }
  void Awake() override {
    // Keeps the value as it was at this moment, which shows whether the fields had been filled
    // before the creation call.
    awakeValue = value;
    awakes.push_back(GetGameObject().Path());
  }
  void Ping() {}
  int value = 0;
  std::string label;
  Dial dial = Dial::Low;
  std::vector<int> values;
  Ref<GameObject> target;
  Ref<Gauge> peer;
  Ref<Reading> reading;
  Event<> onPing;
  // Differs from the default of value, so an Awake that did not run cannot pass for one that saw
  // 0.
  int awakeValue = -1;
};

class SceneFileTest : public ::testing::Test {
 protected:
  // Comes before the world so that it is destroyed after it, and the files stay available for the
  // world's whole life.
  TempDir assets;
  LogCapture log;
  std::unique_ptr<World> world = std::make_unique<World>(assets.Path());

  void SetUp() override {
    // The names used by "type" in the files below. They have to be known before a file mentioning
    // them is loaded.
    RegisterType<Reading>("Reading");
    RegisterType<AbstractReading>("AbstractReading");
    RegisterType<Gauge>("Gauge");
    awakes.clear();
  }
  // Loads into a fresh scene. The path is relative to the temporary folder, and a load error
  // passes straight through to the test.
  Scene& Load(const std::string& path) {
    Scene& s = world->CreateScene("test");
    LoadSceneFile(*world, path, s);
    return s;
  }
  GameObject& Find(const std::string& path) {
    GameObject* go = world->FindByPath(path);
    // Throws so that a wrong path fails with its name instead of a null dereference.
    if (!go) throw std::runtime_error("no object " + path);
    return *go;
  }
};

struct BadScene {
  const char* name;
  // Pasted in as it is, so it may hold several objects or even break the JSON.
  std::string objects;  // the text inside {"objects": [...]}, after a good object "Good"
  std::string message;  // the whole message, or its start when it ends in "..."
};
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.name; }

class BadSceneData : public SceneFileTest, public ::testing::WithParamInterface<BadScene> {};

// Loading is all or nothing: a mistake in a later object must leave no trace of the good one
// before it.
TEST_P(BadSceneData, FailsWithOneMessageAndLoadsNothing) {
  const BadScene& c = GetParam();
  // The good object comes first, so the loader has already met something valid when it reaches the
  // mistake. It also serves as a target for references and as the twin in the ambiguous path case.
  assets.Write("bad.json", R"({"objects": [{"name": "Good", "components": [{"type": "Gauge"}]}, )" + c.objects + "]}");
  Scene& scene = world->CreateScene("test");
  // Stays empty if nothing is thrown, and then matches none of the expected messages.
  std::string message;
  try {
    LoadSceneFile(*world, "bad.json", scene);
  } catch (const SceneLoadError& e) {
    message = e.what();
  }
  // A message ending in three dots is compared up to the dots only, because the rest is detail the
  // table does not fix, such as why a file could not be opened.
  if (c.message.size() > 3 && c.message.ends_with("..."))
    EXPECT_EQ(message.substr(0, c.message.size() - 3), c.message.substr(0, c.message.size() - 3));
  else
    EXPECT_EQ(message, c.message);
  // The scene has no roots, the world cannot find the object, no Awake ran and nothing was logged,
  // so the exception is the sole report.
  EXPECT_TRUE(scene.Roots().empty());
  EXPECT_EQ(world->FindByPath("Good"), nullptr);
  EXPECT_TRUE(awakes.empty());
  EXPECT_TRUE(log.lines.empty());
}

// Each message leads from the file to the object, the component and the field, as far as these are
// known. A misspelt "valeu" names all four, whereas an object without a name goes from the file
// straight to the field. List elements and listeners count from 0, so "x" in [1, "x"] is element
// 1. The path cases show that a parent must already have been read, while the ambiguous one needs
// two objects called Good.
INSTANTIATE_TEST_SUITE_P(
    SceneFile, BadSceneData,
    ::testing::Values(
        BadScene{"UnknownType", R"({"name": "B", "components": [{"type": "Gauge"}, {"type": "Gage"}]})",
                 "bad.json: object 'B', component 'Gage': unknown component type 'Gage'"},
        BadScene{"UnknownField", R"({"name": "B", "components": [{"type": "Gauge", "valeu": 1}]})",
                 "bad.json: object 'B', component 'Gauge', field 'valeu': unknown field of Gauge"},
        BadScene{"StateIsNotLoaded", R"({"name": "B", "components": [{"type": "Gauge", "awakeValue": 1}]})",
                 "bad.json: object 'B', component 'Gauge', field 'awakeValue': not a serialized field (it is set by "
                 "code)"},
        BadScene{"StringForNumber", R"({"name": "B", "components": [{"type": "Gauge", "value": "3"}]})",
                 "bad.json: object 'B', component 'Gauge', field 'value': expected a number"},
        BadScene{"FractionForWholeNumber", R"({"name": "B", "components": [{"type": "Gauge", "value": 2.5}]})",
                 "bad.json: object 'B', component 'Gauge', field 'value': expected a whole number"},
        BadScene{"UnknownEnumName", R"({"name": "B", "components": [{"type": "Gauge", "dial": "Mid"}]})",
                 "bad.json: object 'B', component 'Gauge', field 'dial': expected one of Low, High"},
        BadScene{"BadListElement", R"({"name": "B", "components": [{"type": "Gauge", "values": [1, "x"]}]})",
                 "bad.json: object 'B', component 'Gauge', field 'values': element 1: expected a number"},
        BadScene{"EnabledNotABool", R"({"name": "B", "components": [{"type": "Gauge", "enabled": 1}]})",
                 "bad.json: object 'B', component 'Gauge', field 'enabled': expected true or false"},
        BadScene{"ReferenceToNothing",
                 R"({"name": "B", "components": [{"type": "Gauge", "target": {"ref": "Nowhere"}}]})",
                 "bad.json: object 'B', component 'Gauge', field 'target': no object 'Nowhere' in this file"},
        BadScene{"ReferenceToMissingComponent",
                 R"({"name": "B"}, {"name": "C", "components": [{"type": "Gauge",
                     "peer": {"ref": "B", "component": "Gauge"}}]})",
                 "bad.json: object 'C', component 'Gauge', field 'peer': object 'B' has no component 'Gauge'"},
        BadScene{"ReferenceWithoutRef", R"({"name": "B", "components": [{"type": "Gauge", "target": "Good"}]})",
                 "bad.json: object 'B', component 'Gauge', field 'target': expected {\"ref\": PATH} or a prefab "
                 "{\"asset\": PATH}"},
        BadScene{"AmbiguousPath",
                 R"({"name": "Good"}, {"name": "B", "components": [{"type": "Gauge", "target": {"ref": "Good"}}]})",
                 "bad.json: object 'B', component 'Gauge', field 'target': path 'Good' names more than one object"},
        BadScene{"MissingAsset",
                 R"({"name": "B", "components": [{"type": "Gauge", "reading": {"asset": "data/none.json"}}]})",
                 "bad.json: object 'B', component 'Gauge', field 'reading': data/none.json: cannot open ..."},
        BadScene{"ListenerWithUnknownOperation",
                 R"({"name": "B", "components": [{"type": "Gauge", "onPing": {"listeners": [
                     {"target": {"ref": "Good", "component": "Gauge"}, "method": "Pong"}]}}]})",
                 "bad.json: object 'B', component 'Gauge', field 'onPing': listener 0: 'Gauge' offers no operation "
                 "'Pong'"},
        BadScene{"ParentMissing", R"({"name": "B", "parent": "Nowhere"})",
                 "bad.json: object 'B', field 'parent': no object 'Nowhere' in this file (a parent must come before "
                 "its children)"},
        BadScene{"ParentAfterChild", R"({"name": "B", "parent": "C"}, {"name": "C"})",
                 "bad.json: object 'B', field 'parent': no object 'C' in this file (a parent must come before its "
                 "children)"},
        BadScene{"ShortPosition", R"({"name": "B", "position": [1, 2]})",
                 "bad.json: object 'B', field 'position': expected an array of 3 numbers"},
        BadScene{"UnknownObjectKey", R"({"name": "B", "postion": [1, 2, 3]})",
                 "bad.json: object 'B': unknown key 'postion'"},
        BadScene{"NoName", R"({"tag": "Player"})", "bad.json, field 'name': every object needs a name"},
        BadScene{"TransformAsComponent", R"({"name": "B", "components": [{"type": "Transform"}]})",
                 "bad.json: object 'B', component 'Transform': transforms come from \"position\", \"rotation\", "
                 "\"scale\" and \"rect\""},
        BadScene{"MissingPrefab", R"({"prefab": "prefabs/none.json"})",
                 "bad.json, field 'prefab': prefabs/none.json: cannot open ..."},
        BadScene{"NotJson", R"({"name": "B",})", "bad.json: not valid JSON: ..."}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows two instances of one prefab, one with overrides and one almost plain, to show that they
// share neither values nor references with each other or the template.
TEST_F(SceneFileTest, PrefabInstancesTakeOverridesAndKeepTheirOwnReferences) {
  // The reference is written as a path within the prefab file, and has to be resolved again for
  // each instance.
  assets.Write("prefabs/crate.json", R"({"objects": [
    {"name": "Crate", "components": [{"type": "Gauge", "value": 1, "label": "crate", "target": {"ref": "Crate/Lid"}}]},
    {"name": "Lid", "parent": "Crate", "position": [0, 1, 0], "components": [{"type": "Gauge", "value": 2}]}]})");
  // "Left" renames its instance, so later entries reach into it as "Left/Lid". The second instance
  // gives no name and stays "Crate". The watcher refers both to a part of an instance and to the
  // prefab itself.
  assets.Write("scene.json", R"({"objects": [
    {"prefab": "prefabs/crate.json", "name": "Left", "position": [-3, 0, 0], "tag": "Player",
     "components": [{"type": "Gauge", "value": 10}]},
    {"prefab": "prefabs/crate.json", "position": [3, 0, 0]},
    {"name": "Sticker", "parent": "Left/Lid"},
    {"name": "Watcher", "components": [{"type": "Gauge", "peer": {"ref": "Left/Lid", "component": "Gauge"},
                                        "target": {"asset": "prefabs/crate.json"}}]}]})");
  Load("scene.json");

  GameObject& left = Find("Left");
  ASSERT_EQ(left.GetComponents<Gauge>().size(), 1u);  // the override set the prefab's component, no twin
  Gauge& g = *left.GetComponent<Gauge>();
  EXPECT_EQ(g.value, 10);
  EXPECT_EQ(g.awakeValue, 10);  // creation calls come after every field is set
  // The override mentions only "value", so the label still comes from the prefab.
  EXPECT_EQ(g.label, "crate");
  EXPECT_EQ(left.GetTag(), "Player");
  EXPECT_EQ(g.target.Get(), &Find("Left/Lid"));  // the instance's own child, not the template's
  // The lid's local (0, 1, 0) added to the instance's position (-3, 0, 0).
  EXPECT_EQ(Find("Left/Lid").GetTransform().GetPosition(), Vector3(-3, 1, 0));
  // An object of the scene file can hang below a part that came from the prefab.
  EXPECT_EQ(Find("Left/Lid/Sticker").GetTransform().GetParent(), &Find("Left/Lid").GetTransform());

  GameObject& plain = Find("Crate");
  // The 10 given to Left must not have leaked into the template or this instance.
  EXPECT_EQ(plain.GetComponent<Gauge>()->value, 1);
  EXPECT_EQ(plain.GetTransform().GetPosition(), Vector3(3, 0, 0));

  Gauge& watcher = *Find("Watcher").GetComponent<Gauge>();
  EXPECT_EQ(watcher.peer.Get(), Find("Left/Lid").GetComponent<Gauge>());
  ASSERT_TRUE(watcher.target);
  // A reference by "asset" gives the template itself, not a new copy of it.
  EXPECT_EQ(watcher.target.Get(), world->FindPrefab("prefabs/crate.json"));
  EXPECT_FALSE(watcher.target->ActiveInHierarchy());  // templates never run
  // File order, with each parent before its child. Sticker has no Gauge, and the template's two
  // gauges are missing because they do not wake.
  EXPECT_EQ(awakes, (std::vector<std::string>{"Left", "Left/Lid", "Crate", "Crate/Lid", "Watcher"}));
}

TEST_F(SceneFileTest, DataAssetsLoadTheirFieldsAndReferencesOnce) {
  assets.Write("prefabs/spark.json", R"({"objects": [{"name": "Spark"}]})");
  // "type" picks the class and the other keys are its fields. The file reaches a second data asset
  // and a prefab, so loading this one pulls in both.
  assets.Write("data/first.json", R"({"type": "Reading", "level": 3, "samples": [0.5, 1],
                                      "next": {"asset": "data/second.json"}, "spawn": {"asset": "prefabs/spark.json"}})");
  assets.Write("data/second.json", R"({"type": "Reading", "level": 4})");
  assets.Write("scene.json", R"({"objects": [{"name": "A", "components": [
    {"type": "Gauge", "reading": {"asset": "data/first.json"}}]}]})");
  // The scene names the first file only; the second and the prefab come in through its fields.
  Load("scene.json");
  Reading* first = Find("A").GetComponent<Gauge>()->reading.Get();
  ASSERT_NE(first, nullptr);
  // The asset's name is its file name without folder and extension.
  EXPECT_EQ(first->GetName(), "first");
  EXPECT_EQ(first->level, 3);
  EXPECT_EQ(first->samples, (std::vector<float>{0.5f, 1}));
  // The same pointer, so asking for the file directly finds the asset the reference had already
  // loaded.
  EXPECT_EQ(first->next.Get(), world->LoadAsset<Reading>("data/second.json"));
  EXPECT_EQ(first->next->level, 4);
  // A prefab reached through a data asset is the same template the world finds by path.
  EXPECT_EQ(first->spawn.Get(), world->FindPrefab("prefabs/spark.json"));
  // Asked for as its base, the file is the same asset.
  EXPECT_EQ(world->LoadAsset<ScriptableObject>("data/first.json"), first);
}

struct BadAsset {
  const char* name;
  std::string text;
  // Always compared whole; the three dots of the scene table have no special meaning here.
  std::string message;
};
void PrintTo(const BadAsset& c, std::ostream* os) { *os << c.name; }

class BadDataAsset : public SceneFileTest, public ::testing::WithParamInterface<BadAsset> {};

// Data assets are loaded directly, without a scene around them, so the message starts at the
// asset's own file.
TEST_P(BadDataAsset, FailsNamingFileAndField) {
  assets.Write("data/bad.json", GetParam().text);
  try {
    world->LoadAsset<Reading>("data/bad.json");
    // Without this, a load that wrongly succeeds would skip the handler and pass the test.
    FAIL() << "loaded";
  } catch (const SceneLoadError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// The type is judged step by step: it must be given, known, a data asset and not abstract, and the
// fields come after that. A scene object is refused as a reference target, since the asset does
// not belong to a scene. In the last case the file names itself, and the message prints the chain
// from the first file back to its repetition.
INSTANTIATE_TEST_SUITE_P(
    SceneFile, BadDataAsset,
    ::testing::Values(
        BadAsset{"NoType", R"({"level": 1})", "data/bad.json: expected {\"type\": TYPE, FIELD: VALUE, ...}"},
        BadAsset{"UnknownType", R"({"type": "Readng"})",
                 "data/bad.json, field 'type': unknown data asset type 'Readng'"},
        BadAsset{"ComponentType", R"({"type": "Gauge"})",
                 "data/bad.json, field 'type': 'Gauge' is not a data asset type (its Reflect declares no "
                 "Base<ScriptableObject>())"},
        BadAsset{"AbstractType", R"({"type": "AbstractReading"})",
                 "data/bad.json, field 'type': data asset type 'AbstractReading' is abstract"},
        BadAsset{"UnknownField", R"({"type": "Reading", "levle": 1})",
                 "data/bad.json, field 'levle': unknown field of Reading"},
        BadAsset{"WrongValue", R"({"type": "Reading", "samples": [1, true]})",
                 "data/bad.json, field 'samples': element 1: expected a number"},
        BadAsset{"SceneObjectReference", R"({"type": "Reading", "spawn": {"ref": "Player"}})",
                 "data/bad.json, field 'spawn': a data asset cannot refer to the scene object 'Player', only to "
                 "assets and prefabs"},
        BadAsset{"RefersToItself", R"({"type": "Reading", "next": {"asset": "data/bad.json"}})",
                 "data/bad.json, field 'next': asset cycle: data/bad.json -> data/bad.json"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
