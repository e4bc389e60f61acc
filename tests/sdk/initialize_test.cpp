// Loading the initialisers with their consent identifiers, initialising
// them side by side, and binding the first ads and analytics adapters.
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/platform/platform.h"
#include "sdk/initializers/face_book_initializer.h"
#include "sdk/sdk_fixture.h"

namespace sdk_test {
namespace {

using engine::Task;

class Initialize : public SdkTest {
 protected:
  std::vector<int> Ids() { return *PackageAccess::ATPList(); }
  // Runs the three steps in the order they depend on each other. Result throws again if loading or
  // privacy failed, so a test stops there. The last task is returned as it is, perhaps still
  // pending, and the caller has to tick the world until it completes.
  Task<> LoadAndInitialize() {
    PackageAccess::LoadInitializer().Result();
    PackageAccess::InitializePrivacy().Result();
    return PackageAccess::InitializeSDK();
  }
};

TEST_F(Initialize, LoadingRecordsEachInitialisersIdentifierInFileOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<int> ids;
  };
  // The last case writes b, a, c, but loading goes by file name: a's 89 comes first, then the 7 of
  // b and the 7 of c. That gives 89, 7, 7, with the repeat kept.
  for (const Case& c : {
           Case{"empty folder", {}, {}},
           Case{"default identifier", {{"a", R"({"type": "DefaultIdInitializer"})"}}, {-1}},
           Case{"social network alone", {{"FaceBookInitializer", R"({"type": "FaceBookInitializer"})"}}, {89}},
           Case{"file order, repeats kept",
                {{"b", R"({"type": "TestInitializer", "id": 7})"},
                 {"a", R"({"type": "TestInitializer", "id": 89})"},
                 {"c", R"({"type": "TestInitializer", "id": 7})"}},
                {89, 7, 7}},
       }) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir folder;
    for (auto& [name, json] : c.files) folder.Write("Resources/Initialize/" + name + ".json", json);
    // Each case has a world and folder of its own, while PackageAccess is shared by all of them.
    // The sizes below therefore also show that a load replaces the earlier list and does not add
    // to it.
    engine::World w(folder.Path());
    Task<> load = PackageAccess::LoadInitializer();
    EXPECT_TRUE(load.IsCompleted());  // done before it returns
    EXPECT_FALSE(load.IsFaulted());
    EXPECT_EQ(*PackageAccess::ATPList(), c.ids);
    EXPECT_EQ(PackageAccess::Initializers()->size(), c.ids.size());
  }
}

TEST_F(Initialize, AFailingIdentifierFailsTheLoadAfterTheNewListIsInPlace) {
  Asset("Initialize", "a", R"({"type": "TestInitializer", "id": 3})");
  Start();
  PackageAccess::LoadInitializer().Result();
  auto previousIds = PackageAccess::ATPList();
  // The second load meets the same loaded asset, so a mode set on it now makes that load fail.
  Loaded<TestInitializer>("Initialize", "a").mode = "idFails";
  Task<> load = PackageAccess::LoadInitializer();
  EXPECT_TRUE(load.IsFaulted());
  EXPECT_THROW(load.Result(), engine::InvalidOperationException);
  // The identifiers of the earlier load stay as they were, although the load has failed.
  EXPECT_EQ(PackageAccess::ATPList(), previousIds);
  EXPECT_EQ(PackageAccess::Initializers()->size(), 1u);
}

TEST_F(Initialize, InitialisersStartInListOrderAndFinishSideBySide) {
  Asset("Initialize", "A", R"({"type": "TestInitializer", "id": 1, "mode": "later", "seconds": 0.5})");
  Asset("Initialize", "B", R"({"type": "TestInitializer", "id": 2, "mode": "later", "seconds": 0.2})");
  Start();
  // Log lines go into the same list as the initialisers' own calls, so the checks below see both
  // in one common order.
  auto previous = engine::Debug::SetSink([](engine::LogType, const std::string& s) { calls.push_back(s); });
  Task<> all = LoadAndInitialize();
  // B starts before A has finished, and no success line is there yet because both are still
  // waiting.
  EXPECT_EQ(calls, (std::vector<std::string>{"___A (TestInitializer) initialize", "A.Initialize(True)",
                                             "___B (TestInitializer) initialize", "B.Initialize(True)"}));
  calls.clear();
  // The longer wait, 0.5 s, is about 30 frames. The limit of 40 keeps a task that never completes
  // from hanging the test.
  for (int i = 0; i < 40 && !all.IsCompleted(); ++i) world->Tick();
  EXPECT_TRUE(all.IsCompleted());
  // B needs 0.2 s and A 0.5 s, so B finishes first. Each success line follows its own initialiser
  // at once and does not wait for the others.
  EXPECT_EQ(calls, (std::vector<std::string>{"B.ready", "___B (TestInitializer) initialized with optInFlag:True",
                                             "A.ready", "___A (TestInitializer) initialized with optInFlag:True"}));
  // The sink outlasts the test unless it is put back, and later log lines would then land in the
  // calls list.
  engine::Debug::SetSink(previous);
}

TEST_F(Initialize, AFailingInitialiserIsLoggedAndTheOthersGoOn) {
  // All three modes must look the same from outside: one error line for A, B's normal success, and
  // an overall task that completes without a fault.
  for (const char* mode : {"fails", "failsLater", "noTask"}) {
    SCOPED_TRACE(mode);
    testing_support::TempDir folder;
    folder.Write("Resources/Initialize/A.json",
                 std::string(R"({"type": "TestInitializer", "seconds": 0.1, "mode": ")") + mode + "\"}");
    folder.Write("Resources/Initialize/B.json", R"({"type": "TestInitializer"})");
    folder.Write("Resources/Ads/ads.json", R"({"type": "TestAds"})");
    engine::World w(folder.Path());
    testing_support::LogCapture capture;
    Task<> all = LoadAndInitialize();
    for (int i = 0; i < 20 && !all.IsCompleted(); ++i) w.Tick();
    EXPECT_TRUE(all.IsCompleted());
    EXPECT_FALSE(all.IsFaulted());
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"___A (TestInitializer) initialize failed"});
    EXPECT_EQ(capture.Plain(),
              (std::vector<std::string>{"___A (TestInitializer) initialize", "___B (TestInitializer) initialize",
                                        "___B (TestInitializer) initialized with optInFlag:True"}));
    EXPECT_EQ(calls.back(), "ads.Initialize");  // the facades are still bound
    // The calls list and PackageAccess outlive this pass, while its world and folder do not. Both
    // are cleared before the next mode starts.
    calls.clear();
    PackageAccess::Reset();
  }
}

TEST_F(Initialize, TheSuccessLineShowsTheConsentAtCompletionAndTheDefaultIdentifierIsAskedAbout) {
  Asset("Initialize", "A", R"({"type": "TestInitializer", "id": -1, "mode": "held"})");
  Start();
  engine::Platform::SetDebugBuild(true);  // the map decides
  PackageAccess::LoadInitializer().Result();
  // The record is set by hand and InitializePrivacy is not run, so this map is what InitializeSDK
  // reads. It holds an entry for -1, which is looked up like any other identifier and gives False.
  PackageAccess::Record() = Record(false, true, false, {{-1, false}});
  Task<> all = PackageAccess::InitializeSDK();
  EXPECT_EQ(calls, std::vector<std::string>{"A.Initialize(False)"});
  // The consent changes while the initialiser is still held. It was started with False, yet the
  // success line below says True, because the consent is read again when the line is written.
  PackageAccess::Record() = Record(false, true, false, {{-1, true}});
  // Setting the result resumes the waiting steps within this call, so the overall task is complete
  // without a tick.
  Loaded<TestInitializer>("Initialize", "A").pending->SetResult();
  EXPECT_TRUE(all.IsCompleted());
  EXPECT_EQ(log.Plain().back(), "___A (TestInitializer) initialized with optInFlag:True");
}

TEST_F(Initialize, OnlyTheFirstAdapterOfEachFolderIsBoundAdsFirstAndOnlyAfterEveryInitialiser) {
  Asset("Initialize", "A", R"({"type": "TestInitializer", "mode": "later", "seconds": 0.2})");
  Asset("Ads", "ads1", R"({"type": "TestAds"})");
  Asset("Ads", "ads2", R"({"type": "TestAds"})");
  Asset("Analytics", "an1", R"({"type": "TestAnalytics"})");
  Asset("Analytics", "an2", R"({"type": "TestAnalytics"})");
  Start();
  Task<> all = LoadAndInitialize();
  // The initialiser still has 0.2 s to wait, so no adapter is bound yet and both early calls are
  // dropped. Neither appears in the list below.
  MobileAdsManager::ShowBanner();
  AnalyticsManager::DesignEvent("early");
  for (int i = 0; i < 20 && !all.IsCompleted(); ++i) world->Tick();
  MobileAdsManager::ShowBanner();
  AnalyticsManager::DesignEvent("late");
  // The second file of each folder leaves no trace. That ads are bound before analytics does not
  // show here, since binding analytics records no call; the test with the failing ads adapter
  // shows it.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Initialize(True)", "A.ready", "ads1.Initialize", "ads1.ShowBanner",
                                             "an1.DesignEvent(late)"}));
}

TEST_F(Initialize, NoInitialiserAndNoAdaptersIsNoFailure) {
  Start();
  Task<> all = LoadAndInitialize();
  // With nothing to wait for, the task is complete on return and no frame has to run.
  EXPECT_TRUE(all.IsCompleted());
  EXPECT_FALSE(all.IsFaulted());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(MobileAdsManager::IsReadyInter());
  EXPECT_FALSE(AnalyticsManager::IsRemoteConfigsReady());
}

TEST_F(Initialize, AFailingAdsAdapterFailsTheStepAndLeavesAnalyticsUnbound) {
  Asset("Ads", "ads", R"({"type": "TestAds", "failInitialize": true})");
  Asset("Analytics", "an", R"({"type": "TestAnalytics", "ready": true})");
  Start();
  Task<> all = LoadAndInitialize();
  // An initialiser's failure is logged and passed over, but an ads adapter's failure reaches the
  // caller through the task.
  EXPECT_THROW(all.Result(), engine::InvalidOperationException);
  // This adapter would answer true, so false here means that it was not bound.
  EXPECT_FALSE(AnalyticsManager::IsRemoteConfigsReady());
  EXPECT_EQ(calls, std::vector<std::string>{"ads.Initialize"});
}

}  // namespace
}  // namespace sdk_test
