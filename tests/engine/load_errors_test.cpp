// Hostile and broken files: every loader fails with one short line naming
// the file, and nothing recurses or reads outside the assets root.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/asset_files.h"
#include "engine/core/message_text.h"
#include "engine/core/registry.h"
#include "engine/core/scene_file.h"
#include "engine/core/serialized_behaviour.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/ui_toolkit/sprite.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// A data asset whose one field can point at a prefab, which lets a prefab cycle run through a data
// file.
class Clue : public ScriptableObject {
 public:
  static void Reflect(TypeBuilder<Clue>& t) { t.Base<ScriptableObject>().Field("spawn", &Clue::spawn); }
  Ref<GameObject> spawn;
};

// Offers a field for each kind of value the broken scenes need: whole and fractional numbers, a
// prefab reference, an asset reference and free-form JSON.
class Holder : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<Holder>& t) {
    t.Base<MonoBehaviour>()
        .Field("count", &Holder::count)
        .Field("weight", &Holder::weight)
        .Field("target", &Holder::target)
        .Field("clue", &Holder::clue)
        .Field("data", &Holder::data);
  }
  int count = 0;
  float weight = 0;
  Ref<GameObject> target;
  Ref<Clue> clue;
  // Takes JSON of whatever shape, so the field's type puts no bound on nesting and the parser's
  // own limit has to.
  Json data;
};

// A fresh assets root inside a temporary folder, so that files just outside
// the root exist and would load if a path could reach them.
class LoadErrorsTest : public ::testing::Test {
 protected:
  // Declared first because root is built from its path, and so destroyed last, after the world
  // that uses the folder.
  TempDir top;
  std::string root = top.Path() + "/assets";
  LogCapture log;
  std::unique_ptr<World> world;

  void SetUp() override {
    RegisterType<Clue>("Clue");
    RegisterType<Holder>("Holder");
    // The shared test looks for this object's name afterwards, to show that the file was not
    // loaded.
    top.Write("outside.json", R"({"objects": [{"name": "Outside"}]})");
    std::filesystem::create_directories(root);
    world = std::make_unique<World>(root);
  }
  void Write(const std::string& path, const std::string& text) { top.Write("assets/" + path, text); }
};

// Nested(3) gives [[[]]]: the innermost array is empty but still counts as a level.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Objects each the child of the one before: "A", "A/A", ...
std::string Chain(int depth) {
  // parent holds the full path of the object written before. Chain(3) writes an A without a
  // parent, an A under "A" and an A under "A/A"; the full path is needed because the objects all
  // share one name.
  std::string objects, parent;
  for (int i = 0; i < depth; ++i) {
    objects += std::string(i ? ", " : "") + R"({"name": "A")" + (i ? R"(, "parent": ")" + parent + "\"" : "") + "}";
    parent += (i ? "/A" : "A");
  }
  return R"({"objects": [)" + objects + "]}";
}

enum class Load { Scene, BuildList, DataAsset, Sprite, Material, Shader };

struct BadFiles {
  const char* name;
  // Under the assets root; the first is loaded, a name ending in "/" is a folder.
  std::vector<std::pair<std::string, std::string>> files;
  Load load;
  std::vector<std::string> fragments;  // each must appear in the message
};
void PrintTo(const BadFiles& c, std::ostream* os) { *os << c.name; }

class BadFileTest : public LoadErrorsTest, public ::testing::WithParamInterface<BadFiles> {
 protected:
  void LoadFirst() {
    // Only this file is loaded directly. The others come in when the loader follows a reference to
    // them, so their order after the first is free.
    const std::string& path = GetParam().files.front().first;
    switch (GetParam().load) {
      case Load::Scene:
        LoadSceneFile(*world, path, world->CreateScene("test"));
        break;
      case Load::BuildList:
        world->LoadBuildListFile(path);
        break;
      case Load::DataAsset:
        world->LoadAsset<Clue>(path);
        break;
      case Load::Sprite:
        world->LoadAsset<Sprite>(path);
        break;
      case Load::Material:
        world->LoadAsset<Material>(path);
        break;
      case Load::Shader:
        world->LoadAsset<Shader>(path);
        break;
    }
  }
};

TEST_P(BadFileTest, FailsWithOneShortLineNamingTheFile) {
  for (auto& [path, text] : GetParam().files) {
    // The text of a folder entry is ignored. FolderForAPrefab uses one to put a folder where a
    // .json file is expected.
    if (path.ends_with("/"))
      std::filesystem::create_directories(root + "/" + path);
    else
      Write(path, text);
  }
  std::string message;
  // A loader that returns normally reaches FAIL, which leaves the test at once. The text is copied
  // out because the exception object ends with its handler.
  try {
    LoadFirst();
    FAIL() << "loaded";
  } catch (const SceneLoadError& e) {
    message = e.what();
  }
  // Each fragment is searched for on its own, so a case can leave out a part that varies, such as
  // the temporary folder's path between two pieces of a message. The order of the fragments is not
  // checked.
  for (const std::string& f : GetParam().fragments)
    EXPECT_NE(message.find(f), std::string::npos) << f << "\nin: " << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  // Leaves room for a chain of paths and a few names cut to 200 bytes, but not for a megabyte
  // name. The failure text is cut for the same reason.
  EXPECT_LT(message.size(), 1200u) << message.substr(0, 1200);
  EXPECT_EQ(world->FindByPath("Outside"), nullptr);
}

// 1 << 20 is 1048576, the byte count that the shortened messages quote.
const std::string kHugeName(1 << 20, 'x');

// Cycles are reported with normalised paths: "./prefabs/b.json" and "prefabs/x/../a.json" still
// close the loop from a to b to a. Depth counts across files: Chain(256) placed under R makes 257
// levels and fails, just as Chain(257) does alone. 4294967296 is 2 to the power 32, so a plain
// cast to a 32-bit int would turn it into 0 unnoticed. In NewlineInAName the JSON parser decodes
// the escapes first, and the message has to escape the characters again to stay on one line.
INSTANTIATE_TEST_SUITE_P(
    LoadErrors, BadFileTest,
    ::testing::Values(
        BadFiles{"PrefabOfItself",
                 {{"s.json", R"({"objects": [{"prefab": "prefabs/a.json"}]})"},
                  {"prefabs/a.json", R"({"objects": [{"prefab": "prefabs/a.json"}]})"}},
                 Load::Scene,
                 {"s.json, field 'prefab': prefabs/a.json, field 'prefab': prefab cycle: prefabs/a.json -> "
                  "prefabs/a.json"}},
        BadFiles{
            "PrefabInItsOwnField",
            {{"s.json", R"({"objects": [{"prefab": "prefabs/a.json"}]})"},
             {"prefabs/a.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": {"asset": "prefabs/a.json"}}]}]})"}},
            Load::Scene,
            {"prefabs/a.json: object 'A', component 'Holder', field 'target': prefab cycle: prefabs/a.json -> "
             "prefabs/a.json"}},
        BadFiles{"TwoPrefabsInEachOther",
                 {{"s.json", R"({"objects": [{"prefab": "prefabs/a.json"}]})"},
                  {"prefabs/a.json", R"({"objects": [{"prefab": "./prefabs/b.json"}]})"},
                  {"prefabs/b.json", R"({"objects": [{"prefab": "prefabs/x/../a.json"}]})"}},
                 Load::Scene,
                 {"prefabs/b.json, field 'prefab': prefab cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"}},
        BadFiles{
            "PrefabThroughADataAsset",
            {{"s.json", R"({"objects": [{"prefab": "prefabs/a.json"}]})"},
             {"prefabs/a.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Holder", "clue": {"asset": "data/c.json"}}]}]})"},
             {"data/c.json", R"({"type": "Clue", "spawn": {"asset": "prefabs/a.json"}})"}},
            Load::Scene,
            {"data/c.json, field 'spawn': prefab cycle: prefabs/a.json -> data/c.json -> prefabs/a.json"}},
        BadFiles{"DeepInFreeFormData",
                 {{"s.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "data": )" +
                                 Nested(20000) + "}]}]}"}},
                 Load::Scene,
                 {"s.json: arrays and objects nested deeper than 256 levels"}},
        BadFiles{"DeepDataAsset",
                 {{"data/c.json", R"({"type": "Clue", "x": )" + Nested(300) + "}"}},
                 Load::DataAsset,
                 {"data/c.json: arrays and objects nested deeper than 256 levels"}},
        BadFiles{"DeepHierarchy",
                 {{"s.json", Chain(257)}},
                 Load::Scene,
                 {"s.json: object 'A', field 'parent': objects nested deeper than 256 levels"}},
        BadFiles{"DeepHierarchyThroughAPrefab",
                 {{"s.json", R"({"objects": [{"name": "R"}, {"prefab": "p.json", "parent": "R"}]})"},
                  {"p.json", Chain(256)}},
                 Load::Scene,
                 {"s.json, field 'parent': objects nested deeper than 256 levels"}},
        BadFiles{"NumberPastDouble",
                 {{"s.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 1e999}]}]})"}},
                 Load::Scene,
                 {"s.json: not valid JSON: number overflow parsing '1e999'"}},
        BadFiles{
            "WholeNumberPastInt",
            {{"s.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 4294967296}]}]})"}},
            Load::Scene,
            {"s.json: object 'A', component 'Holder', field 'count': expected a whole number from -2147483648 to "
             "2147483647"}},
        BadFiles{"NumberPastFloat",
                 {{"s.json", R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})"}},
                 Load::Scene,
                 {"s.json: object 'A', field 'position': number out of range (too large for a float)"}},
        BadFiles{"LayerPastInt",
                 {{"s.json", R"({"objects": [{"name": "A", "layer": -9999999999}]})"}},
                 Load::Scene,
                 {"s.json: object 'A', field 'layer': expected a whole number from"}},
        BadFiles{"WrongFieldType",
                 {{"s.json", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "weight": [1]}]}]})"}},
                 Load::Scene,
                 {"s.json: object 'A', component 'Holder', field 'weight': expected a number"}},
        BadFiles{"BadJsonSaysWhere",
                 {{"s.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}},
                 Load::Scene,
                 {"s.json: not valid JSON: parse error at line 2, column 16"}},
        BadFiles{"FolderForAPrefab",
                 {{"s.json", R"({"objects": [{"prefab": "prefabs/dir.json"}]})"}, {"prefabs/dir.json/", ""}},
                 Load::Scene,
                 {"s.json, field 'prefab': prefabs/dir.json: ", "prefabs/dir.json is a folder, not a file"}},
        BadFiles{"MissingPrefab",
                 {{"s.json", R"({"objects": [{"prefab": "prefabs/none.json"}]})"}},
                 Load::Scene,
                 {"s.json, field 'prefab': prefabs/none.json: cannot open "}},
        BadFiles{"AbsolutePrefab",
                 {{"s.json", R"({"objects": [{"prefab": "/etc/passwd"}]})"}},
                 Load::Scene,
                 {"s.json, field 'prefab': path '/etc/passwd' is absolute; paths are relative to the assets root"}},
        BadFiles{"PrefabOutsideTheRoot",
                 {{"s.json", R"({"objects": [{"prefab": "prefabs/../../outside.json"}]})"}},
                 Load::Scene,
                 {"s.json, field 'prefab': path 'prefabs/../../outside.json' leaves the assets root"}},
        BadFiles{
            "AssetOutsideTheRoot",
            {{"s.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Holder", "clue": {"asset": "../outside.json"}}]}]})"}},
            Load::Scene,
            {"s.json: object 'A', component 'Holder', field 'clue': path '../outside.json' leaves the assets root"}},
        BadFiles{"SceneOutsideTheRoot",
                 {{"build.json", R"({"scenes": ["scenes/a.json", "../outside.json"]})"}},
                 Load::BuildList,
                 {"build.json, scene 1: path '../outside.json' leaves the assets root"}},
        BadFiles{"SpriteTextureOutsideTheRoot",
                 {{"sprites/s.json", R"({"texture": "/tmp/x.png"})"}},
                 Load::Sprite,
                 {"sprites/s.json: \"texture\": path '/tmp/x.png' is absolute"}},
        BadFiles{"SpriteTextureIsAFolder",
                 {{"sprites/s.json", R"({"texture": "sprites"})"}},
                 Load::Sprite,
                 {"sprites/s.json: \"texture\": sprites: ", "is a folder, not a file"}},
        BadFiles{"MaterialColourPastFloat",
                 {{"m.json", R"({"shader": "UI/Default", "colors": {"_Color": [1e300, 0, 0]}})"}},
                 Load::Material,
                 {"m.json: colors: \"_Color\": number out of range"}},
        BadFiles{"MaterialShaderOutsideTheRoot",
                 {{"m.json", R"({"shader": "../../../outside"})"}},
                 Load::Material,
                 {"m.json: \"shader\": path 'shaders/../../../outside.json' leaves the assets root"}},
        BadFiles{"ShaderSourceOutsideTheRoot",
                 {{"shaders/s.json", R"({"vertex": "shaders/../../outside.json"})"}},
                 Load::Shader,
                 {"shaders/s.json: \"vertex\": path 'shaders/../../outside.json' leaves the assets root"}},
        BadFiles{"NewlineInAName",
                 {{"s.json", R"({"objects": [{"name": "Bad\nName\u0085", "postion": [0, 0, 0]}]})"}},
                 Load::Scene,
                 {R"(s.json: object 'Bad\nName\u0085': unknown key 'postion')"}},
        BadFiles{"MegabyteName",
                 {{"s.json", R"({"objects": [{"name": ")" + kHugeName + R"(", "components": [{"type": "Nope"}]}]})"}},
                 Load::Scene,
                 {"s.json: object 'xxxx", "... (1048576 bytes in all)', component 'Nope'"}},
        BadFiles{"MegabyteKeyInADataAsset",
                 {{"data/c.json", R"({"type": "Clue", ")" + kHugeName + R"(": 1})"}},
                 Load::DataAsset,
                 {"data/c.json, field 'xxx", "(1048576 bytes in all)': unknown field of Clue"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadErrorsTest, ParsesUpToTheNestingLimit) {
  // The limit itself is accepted and one level more is refused, which pins the exact edge; the
  // broken files above go well past it.
  EXPECT_NO_THROW(ParseJson(Nested(kMaxJsonDepth), "f.json"));
  EXPECT_THROW(ParseJson(Nested(kMaxJsonDepth + 1), "f.json"), SceneLoadError);
  // Objects count the same as arrays.
  std::string objects;
  // Each turn opens an object as the value of "a". With kMaxJsonDepth objects open, the empty
  // array in the middle is one level too many.
  for (int i = 0; i < kMaxJsonDepth; ++i) objects += R"({"a":)";
  EXPECT_THROW(ParseJson(objects + "[]" + std::string(kMaxJsonDepth, '}'), "f.json"), SceneLoadError);
}

TEST_F(LoadErrorsTest, BuildsHierarchiesUpToTheDepthLimit) {
  // R takes one level, so a chain of kMaxHierarchyDepth - 1 under it lands exactly on the limit.
  // One link more is the DeepHierarchyThroughAPrefab case.
  Write("p.json", Chain(kMaxHierarchyDepth - 1));
  Write("s.json", R"({"objects": [{"name": "R"}, {"prefab": "p.json", "parent": "R"}]})");
  LoadSceneFile(*world, "s.json", world->CreateScene("test"));
  // Becomes the path of the deepest object: R, then one "/A" for each remaining level. Finding it
  // shows that the whole chain was built, not just that loading did not throw.
  std::string path = "R";
  for (int i = 1; i < kMaxHierarchyDepth; ++i) path += "/A";
  EXPECT_NE(world->FindByPath(path), nullptr);
}

TEST_F(LoadErrorsTest, EachFileIsReadOnceHoweverOftenItIsUsed) {
  std::map<std::string, int> reads;
  // Counts reads by the path the hook receives. The lambda refers to a local map, so it must not
  // stay installed after this test.
  detail::AssetJsonReadHook() = [&](const std::string& path) { ++reads[path]; };
  // Clears the hook on every way out, a throw included. Being declared after reads, it is
  // destroyed first, so the hook is gone before the map is.
  struct Unhook {
    ~Unhook() { detail::AssetJsonReadHook() = nullptr; }
  } unhook;
  // The references run in a line, from p.json to c.json to q.json, and none leads back, so no
  // cycle check can stop the load.
  Write("data/c.json", R"({"type": "Clue", "spawn": {"asset": "prefabs/q.json"}})");
  Write("prefabs/q.json", R"({"objects": [{"name": "Q"}]})");
  Write("prefabs/p.json",
        R"({"objects": [{"name": "P", "components": [{"type": "Holder", "clue": {"asset": "data/c.json"}}]}]})");
  std::string objects;
  // The instances spell their references with "./" and "x/..", so a cache keyed by the raw text
  // would read the same files again. Each entry ends in a comma, which the object Last after the
  // loop makes valid JSON.
  for (int i = 0; i < 50; ++i)
    objects += R"({"prefab": "prefabs/p.json", "name": "P)" + std::to_string(i) +
               R"(", "components": [{"type": "Holder", "target": {"asset": "./prefabs/p.json"},
                                     "clue": {"asset": "data/x/../c.json"}}]},)";
  Write("s.json", R"({"objects": [)" + objects + R"({"name": "Last"}]})");
  LoadSceneFile(*world, "s.json", world->CreateScene("test"));
  // Compares the whole map, so an extra path, a second read or another spelling fails. q.json is
  // expected although only the data asset mentions it, because loading c.json brings in its
  // prefab.
  EXPECT_EQ(reads, (std::map<std::string, int>{
                       {"s.json", 1}, {"prefabs/p.json", 1}, {"data/c.json", 1}, {"prefabs/q.json", 1}}));
  Holder& seventh = *world->FindByPath("P7")->GetComponent<Holder>();
  // Compares pointers: the differently spelled paths must lead to one shared prefab and one shared
  // asset, not to equal copies.
  EXPECT_EQ(seventh.target.Get(), world->FindPrefab("prefabs/p.json"));
  EXPECT_EQ(seventh.clue.Get(), world->LoadAsset<Clue>("data/c.json"));
}

// Control characters and invalid bytes become escapes, and a backslash is doubled so that a real
// one cannot be mistaken for the start of an escape.
TEST(MessageText, EscapesControlsAndCutsLongText) {
  struct Case {
    std::string in, out;
  };
  // The third input passes its length, 13, because it contains a zero byte that would otherwise
  // end it. Its literal is split after \x07, since the d and e that follow are hex digits and
  // would join the escape. C2 85 decodes to U+0085 and E2 80 A8 to U+2028. The last input has 250
  // bytes, of which 200 are kept and the full size is stated.
  const std::vector<Case> cases = {
      {"plain name", "plain name"},
      {"a\nb\rc\td\\e", R"(a\nb\rc\td\\e)"},
      {std::string("nul\0bell\x07"
                   "del\x7f",
                   13),
       R"(nul\x00bell\x07del\x7F)"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // UTF-8 letters stay
      {"c1\xC2\x85 ls\xE2\x80\xA8", R"(c1\u0085 ls\u2028)"},     // line breaks outside ASCII
      {"bad\xC3 \xFF\xC0\xAF", R"(bad\xC3 \xFF\xC0\xAF)"},       // broken and overlong UTF-8
      {std::string(250, 'y'), std::string(200, 'y') + "... (250 bytes in all)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.in), c.out) << c.in;
  EXPECT_EQ(Quoted("a\nb"), R"('a\nb')");
}

}  // namespace
