// The start-up sequence: its eight steps in order, the network wait, the
// remainder up to 3 s, the callbacks run after initialisation, and the
// failures that end it.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/statics.h"
#include "engine/platform/platform.h"
#include "sdk/sdk_fixture.h"
#include "sdk/startup/online_waiter.h"

namespace sdk_test {
namespace {

using engine::World;

// Runs the real start-up component in a world of two scenes. Reaching build index 1 is the sign
// that the sequence got to its end.
class Startup : public SdkTest {
 protected:
  // Build index 0 holds the manager, 1 a game scene.
  World& Launch(bool online = true) {
    // The world is made here, so assets have to be written before Launch. The manager's work
    // begins with the first tick, which leaves a test time to add callbacks or set fields on
    // loaded assets in between.
    Start();
    world->SetBuildList(
        {{"startup", "", [](World& w) { w.CreateGameObject("Manager").AddComponent<SDKLoadSceneManager>(); }},
         {"game", "", [](World& w) { w.CreateGameObject("Game"); }}});
    engine::Network::SetReachable(online);
    world->LoadSceneImmediate(0);
    return *world;
  }
  int BuildIndex() { return world->GetActiveScene().GetBuildIndex(); }
  // Ticks until the game scene is up; answers the frame, or -1.
  int FrameOfLoad(int limit = 600) {
    // 600 ticks are 10 s at 60 frames a second, well past the 3 s minimum. The result is the
    // world's frame count, not `i`, so frames run before the call are included.
    for (int i = 0; i < limit; ++i) {
      world->Tick();
      if (BuildIndex() == 1) return engine::Time::FrameCount();
    }
    return -1;
  }
  void Note(const std::string& what) { calls.push_back(what); }
};

TEST_F(Startup, TheEightStepsRunInOrderAndTheGameSceneFollowsAfterThreeSeconds) {
  Asset("Initialize", "A", R"({"type": "TestInitializer", "id": 89, "mode": "later", "seconds": 0.5})");
  Asset("Privacy", "tool", R"({"type": "TestConsentTool"})");
  Asset("Ads", "ads", R"({"type": "TestAds"})");
  Asset("Analytics", "an", R"({"type": "TestAnalytics", "ready": true})");
  Launch(false);
  // Set while the network is still down, so it is in place before the consent check asks for it.
  Loaded<TestConsentTool>("Privacy", "tool").record = Record(false, true, false, {{89, true}});
  SDKLoadSceneManager::OnInitializedSDK.push_back([&] {
    // The arguments are evaluated before Note adds its line, so the analytics adapter's own line
    // comes ahead of the callback's. Both answers being 1 shows that the adapters are bound by the
    // time callbacks run.
    Note("callback, ads ready " + std::to_string(MobileAdsManager::IsReadyInter()) + ", analytics ready " +
         std::to_string(AnalyticsManager::IsRemoteConfigsReady()));
  });
  world->RunFrames(3);
  EXPECT_TRUE(calls.empty());  // still waiting for the network
  engine::Network::SetReachable(true);
  // The network is tested every 6 frames, at 1 and then 7, and the initialiser takes 30 more,
  // which gives 37. What is left of the 3 s is 2.383 s, or 143 frames, and 37 + 143 = 180.
  const int loaded = FrameOfLoad();
  EXPECT_EQ(calls, (std::vector<std::string>{"tool.CheckTarget", "A.Initialize(True)", "A.ready", "ads.Initialize",
                                             "an.IsRemoteConfigsReady", "callback, ads ready 1, analytics ready 1"}));
  // Done at frame 37 with 37 frames counted: the remainder, to the
  // millisecond, ends in frame 180.
  EXPECT_EQ(loaded, 180);
  EXPECT_TRUE(SDKLoadSceneManager::OnInitializedSDK.empty());
  const std::vector<std::string> lines = log.Plain();
  // Frames 1 to 6 fall within one interval of the network test, so the line appears once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "___Offline...Recconecting"), 1);
  EXPECT_EQ(lines.back(), "___A (TestInitializer) initialized with optInFlag:True");
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(Startup, OnlineAtOnceStepsOneToFiveFinishInsideStartAndTheWaitIsTheFullThreeSeconds) {
  Asset("Initialize", "A", R"({"type": "TestInitializer"})");
  Launch();
  SDKLoadSceneManager::OnInitializedSDK.push_back(
      [&] { Note("callback at frame " + std::to_string(engine::Time::FrameCount())); });
  // A single tick is enough for everything up to the callbacks, because no step has to wait.
  world->Tick();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Initialize(True)", "A.ready", "callback at frame 1"}));
  // The work ends in frame 1 and the whole 3 s, 180 frames, still lies ahead.
  EXPECT_EQ(FrameOfLoad(), 181);
  EXPECT_EQ(log.Plain(), (std::vector<std::string>{"___A (TestInitializer) initialize",
                                                   "___A (TestInitializer) initialized with optInFlag:True"}));
}

TEST_F(Startup, OneSecondOfflineLogsTheOfflineLineEveryTenthOfASecond) {
  Launch(false);
  std::vector<int> frames;
  for (int i = 0; i < 60; ++i) {
    // Comparing the number of lines around each tick gives the frame in which a line was written.
    const std::size_t before = log.Plain().size();
    world->Tick();
    if (log.Plain().size() > before) frames.push_back(engine::Time::FrameCount());
  }
  // A tenth of a second is 6 frames, so one second offline gives ten lines.
  EXPECT_EQ(frames, (std::vector<int>{1, 7, 13, 19, 25, 31, 37, 43, 49, 55}));
  for (const std::string& line : log.Plain()) EXPECT_EQ(line, "___Offline...Recconecting");
  // A carrier connection must count as online just as a local network does.
  engine::Network::SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  world->RunFrames(12);
  // Still the ten lines from before, so the waiting has stopped.
  EXPECT_EQ(log.Plain().size(), 10u);
  // Goes on at the next test (frame 61); 3 s in all, not 3 s after that.
  EXPECT_EQ(FrameOfLoad(), 180);
}

// Done after 75 frames, 1.25 s have passed and the other 1.75 s take 105 frames, which gives 180.
// After 180 or 240 frames nothing is left to wait for, and the scene loads in the next frame.
TEST_F(Startup, TheRemainderIsWaitedOnceOnTheRealTimeClockOrNotAtAll) {
  struct Case {
    int framesBeforeDone;
    int loadFrame;
  };
  for (const Case& c : {Case{75, 180}, Case{240, 241}, Case{180, 181}}) {
    SCOPED_TRACE("done after " + std::to_string(c.framesBeforeDone) + " frames");
    PackageAccess::Reset();
    testing_support::TempDir folder;
    folder.Write("Resources/Initialize/A.json", R"({"type": "TestInitializer", "mode": "held"})");
    world = std::make_unique<World>(folder.Path());
    world->SetBuildList(
        {{"startup", "", [](World& w) { w.CreateGameObject("Manager").AddComponent<SDKLoadSceneManager>(); }},
         {"game", "", [](World& w) { w.CreateGameObject("Game"); }}});
    world->LoadSceneImmediate(0);
    // The initialiser creates `pending` when it is started, so frames must run before the result
    // is set below.
    world->RunFrames(c.framesBeforeDone);
    // The time scale does not touch the real-time wait.
    engine::Time::SetTimeScale(0.5f);
    world->LoadAsset<TestInitializer>("Resources/Initialize/A.json")->pending->SetResult();
    EXPECT_EQ(FrameOfLoad(), c.loadFrame);
  }
}

// The second callback clears the list and the third still runs, so the pass does not walk the live
// list. Entries added during the pass or during the wait are never called, and the list ends
// empty.
TEST_F(Startup, CallbacksRunFromACopyAndEverythingAddedMeanwhileIsDropped) {
  Asset("Initialize", "A", R"({"type": "TestInitializer"})");
  Launch();
  auto& list = SDKLoadSceneManager::OnInitializedSDK;
  list.push_back([&] {
    Note("first");
    list.push_back([&] { Note("added while running"); });
  });
  list.push_back([&] {
    Note("second");
    list.clear();  // removing entries does not stop the pass
  });
  list.push_back([&] { Note("third"); });
  world->Tick();
  list.push_back([&] { Note("added during the wait"); });
  EXPECT_EQ(FrameOfLoad(), 181);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Initialize(True)", "A.ready", "first", "second", "third"}));
  EXPECT_TRUE(list.empty());
}

// Each row breaks a different step: the identifier query, the consent check, the ads adapter or a
// callback. The expected result is the same, one error line and no change of scene.
TEST_F(Startup, AFailureOutsideTheInitialisersEndsItInTheStartupScene) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> assets;  // folder/name, json
    bool failingCallback;
    std::string error;
  };
  for (const Case& c : {
           Case{"identifier query",
                {{"Initialize/A", R"({"type": "TestInitializer", "mode": "idFails"})"}},
                false,
                "no identifier"},
           Case{"consent tool",
                {{"Privacy/tool", R"({"type": "TestConsentTool", "fail": true})"}},
                false,
                "consent tool broke"},
           Case{"ads adapter", {{"Ads/ads", R"({"type": "TestAds", "failInitialize": true})"}}, false, "ads down"},
           Case{"callback", {}, true, "callback broke"},
       }) {
    SCOPED_TRACE(c.name);
    PackageAccess::Reset();
    calls.clear();
    testing_support::TempDir folder;
    for (auto& [path, json] : c.assets) folder.Write("Resources/" + path + ".json", json);
    // A capture for each row, so that its errors are counted from none.
    testing_support::LogCapture capture;
    world = std::make_unique<World>(folder.Path());
    world->SetBuildList(
        {{"startup", "", [](World& w) { w.CreateGameObject("Manager").AddComponent<SDKLoadSceneManager>(); }},
         {"game", "", [](World& w) { w.CreateGameObject("Game"); }}});
    auto& list = SDKLoadSceneManager::OnInitializedSDK;
    // Added ahead of the other callback, so the failure has to keep that one from running.
    if (c.failingCallback) list.push_back([] { throw engine::InvalidOperationException("callback broke"); });
    list.push_back([&] { Note("later callback"); });
    world->LoadSceneImmediate(0);
    // 400 frames are more than 6 s, so -1 means the scene was not merely late.
    EXPECT_EQ(FrameOfLoad(400), -1);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{c.error});
    // The list is not emptied when the sequence fails, so the entries are still there: two in the
    // callback row and one in the others.
    EXPECT_EQ(list.size(), c.failingCallback ? 2u : 1u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "later callback"), 0);
  }
}

// A fails at once and B needs 0.3 s, or 18 frames. Both fit within the 3 s, so the load frame is
// still 180.
TEST_F(Startup, AFailingInitialiserIsLoggedAndStartupGoesOn) {
  Asset("Initialize", "A", R"({"type": "TestInitializer", "mode": "fails"})");
  Asset("Initialize", "B", R"({"type": "TestInitializer", "id": 89, "mode": "later", "seconds": 0.3})");
  Launch();
  EXPECT_EQ(FrameOfLoad(), 180);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"___A (TestInitializer) initialize failed"});
}

// The held initialiser keeps the sequence from ending, so the manager is still in the scene to be
// read. Unlike the wait, this count follows the time scale: 30 frames at 1 add 0.5 s and 30 at 2
// add 1.0 s.
TEST_F(Startup, ItCountsFrameTimeForAsLongAsItLives) {
  Asset("Initialize", "A", R"({"type": "TestInitializer", "mode": "held"})");
  Launch();
  world->RunFrames(30);
  engine::Time::SetTimeScale(2);
  world->RunFrames(30);
  // The private counter is read from the world's dump. The indices rely on the manager being the
  // first object of the only scene, with this as its first component.
  EXPECT_NEAR(engine::DumpWorld(*world)["dump"]["scenes"][0]["objects"][0]["components"][0]["_loadTime"].get<double>(),
              0.5 + 1.0, 1e-4);
}

// No frame is run, so the task has to be complete when it is returned, and the offline line must
// not appear.
TEST(OnlineWaiterTest, CompletesAtOnceWhenReachable) {
  World world;
  testing_support::LogCapture capture;
  EXPECT_TRUE(OnlineWaiter::WaitOnline().IsCompleted());
  EXPECT_TRUE(capture.lines.empty());
}

}  // namespace
}  // namespace sdk_test
