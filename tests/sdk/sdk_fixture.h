#pragma once
// A world on a temporary assets root whose resource folders each test
// fills, the package's own members opened through PackageAccess, the
// package's static state emptied around every test, and recording stand-ins
// for initialisers, consent tools and adapters.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task_completion_source.h"
#include "engine/core/world.h"
#include "sdk/facades/analytics_manager.h"
#include "sdk/facades/mobile_ads_manager.h"
#include "sdk/initializers/sdk_initialize.h"
#include "sdk/privacy/privacy_check_tool.h"
#include "sdk/privacy/privacy_manager.h"
#include "sdk/startup/sdk_load_scene_manager.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace Tollovin::SDKManagement::Runtime {

// Lives in the package's namespace and forwards to its members. The accessors declared auto&
// return the static itself, so a test can assign through them as well as read.
struct PackageAccess {
  static engine::Task<> LoadInitializer() { return SDKInitialize::LoadInitializer(); }
  static engine::Task<> InitializeSDK() { return SDKInitialize::InitializeSDK(); }
  static auto& Initializers() { return SDKInitialize::SDKInitializers; }
  static auto& ATPList() { return SDKInitialize::ATPList; }
  static engine::Task<> InitializePrivacy() { return PrivacyManager::Initialize(); }
  static bool IsOptIn(int atpID) { return PrivacyManager::IsOptIn(atpID); }
  static auto& Record() { return PrivacyManager::_playerPrivacyData; }
  static auto& Tool() { return PrivacyManager::_checkTool; }
  static void BindAnalytics(AnalyticsSDKAdapter* a) { AnalyticsManager::SetAction(a); }
  static void BindAds(MobileAdsSDKAdapter* a) { MobileAdsManager::SetAction(a); }

  // Covers the statics of five classes. A static added to one of them needs a line here as well,
  // or its value passes from one test to the next.
  static void Reset() {
    SDKInitialize::SDKInitializers.reset();
    SDKInitialize::ATPList.reset();
    PrivacyManager::_playerPrivacyData.reset();
    PrivacyManager::_checkTool = {};
    // Tests add lambdas that capture their locals by reference, so one left in the list would
    // outlive what it refers to.
    SDKLoadSceneManager::OnInitializedSDK.clear();
    using A = AnalyticsManager;
    // Assigning {} returns each hook to its default, so an adapter bound by one test is not called
    // in the next.
    A::_design = {}, A::_start = {}, A::_complete = {}, A::_failed = {}, A::_startS = {}, A::_completeS = {};
    A::_failedS = {}, A::_setCustomDimension01 = {}, A::_setCustomDimension02 = {}, A::_setCustomDimension03 = {};
    A::_getRemoteConfigsValueAsString = {}, A::_getRemoteConfigsValueAsString2 = {}, A::_isRemoteConfigsReady = {};
    A::_getRemoteConfigsContentAsString = {};
    using M = MobileAdsManager;
    M::_onHideBanner = {}, M::_onShowBanner = {}, M::_onShowMRec = {}, M::_onHideMRec = {}, M::_resetInterval = {};
    M::_onShowInter = {}, M::_onShowReward = {}, M::_isReadyReward = {}, M::_isReadyInter = {};
  }
};

}  // namespace Tollovin::SDKManagement::Runtime

namespace sdk_test {

using namespace Tollovin::SDKManagement::Runtime;

// What the stand-ins below were asked, in order, across all of them.
inline std::vector<std::string> calls;

// An initialiser whose identifier and way of finishing come from its data
// asset: "now" finishes inside Initialize, "later" after `seconds` of real
// time, "held" when a test completes `pending`, "fails" and "failsLater"
// fail, "noTask" answers no task; with "idFails" its identifier query fails.
class TestInitializer : public SDKInitializer {
 public:
  // The strings are the keys that a test writes in the asset's JSON, so renaming one means
  // changing those texts too. `pending` is not registered and is set from code.
  static void Reflect(engine::TypeBuilder<TestInitializer>& t) {
    t.Base<SDKInitializer>()
        .Field("id", &TestInitializer::id)
        .Field("mode", &TestInitializer::mode)
        .Field("seconds", &TestInitializer::seconds);
  }
  engine::Task<> Initialize(bool isOptIn) override;
  void OptIn() override { calls.push_back(GetName() + ".OptIn"); }
  void OptOut() override { calls.push_back(GetName() + ".OptOut"); }
  int GetATPID() override;

  // Stays -1 when the asset gives no "id".
  int id = -1;
  std::string mode = "now";
  double seconds = 0;
  // Empty until Initialize has run in "held" mode. Dereferencing it earlier is undefined, so tests
  // run frames first.
  std::optional<engine::TaskCompletionSource<>> pending;

 private:
  engine::Task<> Run();
};

// Keeps the base's identifier.
class DefaultIdInitializer : public SDKInitializer {
 public:
  static void Reflect(engine::TypeBuilder<DefaultIdInitializer>& t) { t.Base<SDKInitializer>(); }
  engine::Task<> Initialize(bool) override { return engine::Task<>::CompletedTask(); }
  void OptIn() override {}
  void OptOut() override {}
};

// Answers `record` (replaced by `next` for a re-prompt); `fail` makes the
// launch check fail.
class TestConsentTool : public PrivacyCheckTool {
 public:
  static void Reflect(engine::TypeBuilder<TestConsentTool>& t) {
    t.Base<PrivacyCheckTool>().Field("fail", &TestConsentTool::fail);
  }
  engine::Task<std::shared_ptr<PrivacyManager::PrivacyData>> CheckTarget(
      std::shared_ptr<std::vector<int>> atpIDList) override;
  engine::Task<std::shared_ptr<PrivacyManager::PrivacyData>> LoadAndShowCmpFlow(
      std::shared_ptr<std::vector<int>> atpIDList) override;

  bool fail = false;
  // This and the two fields below are not registered in Reflect, so JSON cannot fill them. A test
  // sets `record` after loading the asset and before the launch check, and `next` before the
  // re-prompt.
  std::shared_ptr<PrivacyManager::PrivacyData> record;
  std::shared_ptr<PrivacyManager::PrivacyData> next;
  // Shares the list that CheckTarget was given rather than copying it, so a test can compare the
  // pointer with ATPList(). LoadAndShowCmpFlow leaves it as it was.
  std::shared_ptr<std::vector<int>> seenList;

 protected:
  bool GetAdditionalConsentStatus(int) override { return false; }
};

// Event and dimension calls are written to `calls` with the asset's name in front, so the lines of
// several adapters can be told apart.
class TestAnalytics : public AnalyticsSDKAdapter {
 public:
  static void Reflect(engine::TypeBuilder<TestAnalytics>& t) {
    t.Base<AnalyticsSDKAdapter>()
        .Field("ready", &TestAnalytics::ready)
        .Field("failComplete", &TestAnalytics::failComplete);
  }
  void Note(const std::string& what) { calls.push_back(GetName() + "." + what); }
  void StartEvent(int stageNo) override { Note("StartEvent(" + std::to_string(stageNo) + ")"); }
  void FailedEvent(int stageNo) override { Note("FailedEvent(" + std::to_string(stageNo) + ")"); }
  void CompleteEvent(int stageNo) override;
  void DesignEvent(std::string name) override { Note("DesignEvent(" + name + ")"); }
  // The quotes separate this overload from the one taking a number: StartEvent(3) is the int call
  // and StartEvent("3") the string call.
  void StartEvent(std::string name) override { Note("StartEvent(\"" + name + "\")"); }
  void FailedEvent(std::string name) override { Note("FailedEvent(\"" + name + "\")"); }
  void CompleteEvent(std::string name) override { Note("CompleteEvent(\"" + name + "\")"); }
  void SetCustomDimension01(std::string d) override { Note("SetCustomDimension01(" + d + ")"); }
  void SetCustomDimension02(std::string d) override { Note("SetCustomDimension02(" + d + ")"); }
  void SetCustomDimension03(std::string d) override { Note("SetCustomDimension03(" + d + ")"); }
  // The answer shows which adapter and overload replied. An asset named "an" asked for "k" gives
  // "an:k", and with the default "d" it gives "an:k|d". The call leaves no line in `calls`.
  std::optional<std::string> GetRemoteConfigsValueAsString(std::string key) override { return GetName() + ":" + key; }
  std::optional<std::string> GetRemoteConfigsValueAsString(std::string key, std::string defaultValue) override {
    return GetName() + ":" + key + "|" + defaultValue;
  }
  // Unlike the value queries this one is noted, so asking it inside a callback adds a line to the
  // expected order.
  bool IsRemoteConfigsReady() override {
    Note("IsRemoteConfigsReady");
    return ready;
  }
  std::optional<std::string> GetRemoteConfigsContentAsString() override { return GetName() + ":content"; }

  bool ready = false;
  bool failComplete = false;
};

// Calls that show, hide, initialise or reset are noted, while the two readiness queries are
// silent.
class TestAds : public MobileAdsSDKAdapter {
 public:
  static void Reflect(engine::TypeBuilder<TestAds>& t) {
    t.Base<MobileAdsSDKAdapter>().Field("failInitialize", &TestAds::failInitialize);
  }
  void Note(const std::string& what) { calls.push_back(GetName() + "." + what); }
  void Initialize() override;
  void HideBanner() override { Note("HideBanner"); }
  void ShowBanner() override { Note("ShowBanner"); }
  void ShowMRec() override { Note("ShowMRec"); }
  void HideMRec() override { Note("HideMRec"); }
  // Notes whether an action was passed but does not run it, so an empty function gives
  // "ShowInter(none)".
  void ShowInter(std::function<void()> closeAction) override {
    Note(std::string("ShowInter(") + (closeAction ? "close" : "none") + ")");
  }
  void ShowReward(std::function<void()> rewardAction, std::function<void()> closeAction) override {
    Note(std::string("ShowReward(") + (rewardAction ? "reward" : "none") + ", " + (closeAction ? "close" : "none") +
         ")");
  }
  // A fixed true, so that a true answer from the manager shows that this adapter is bound.
  bool IsReadyReward() override { return true; }
  bool IsReadyInter() override { return true; }
  void ResetInterval() override { Note("ResetInterval"); }

  bool failInitialize = false;
};

class SdkTest : public ::testing::Test {
 protected:
  // Statics and `calls` outlive a test object, so they are emptied before the test body begins.
  SdkTest() { PackageAccess::Reset(), calls.clear(); }
  ~SdkTest() override {
    // The world goes first, while the package's statics are still filled. Left to the member
    // destructors, it would go after Reset.
    world.reset();
    PackageAccess::Reset();
  }
  // Makes the world once the folders are written.
  engine::World& Start() {
    // On a second call the new world is built before the assignment destroys the old one.
    world = std::make_unique<engine::World>(assets.Path());
    return *world;
  }
  // Asset("Ads", "ads", ...) writes Resources/Ads/ads.json. Loaded builds its path in the same
  // way, so the two must change together.
  void Asset(const std::string& folder, const std::string& name, const std::string& json) {
    assets.Write("Resources/" + folder + "/" + name + ".json", json);
  }
  template <class T>
  T& Loaded(const std::string& folder, const std::string& name) {
    return *world->LoadAsset<T>("Resources/" + folder + "/" + name + ".json");
  }
  // Without `consent` the record gets an empty map, not a null one. A test that needs a null map
  // has to construct the record itself.
  static std::shared_ptr<PrivacyManager::PrivacyData> Record(bool ios, bool gdpr, bool att,
                                                             std::map<int, bool> consent = {}) {
    return std::make_shared<PrivacyManager::PrivacyData>(ios, gdpr, att,
                                                         std::make_shared<std::map<int, bool>>(std::move(consent)));
  }

  // Declared before `world`, so the folder is destroyed after the world that reads from it.
  testing_support::TempDir assets;
  testing_support::LogCapture log;
  std::unique_ptr<engine::World> world;
};

}  // namespace sdk_test
