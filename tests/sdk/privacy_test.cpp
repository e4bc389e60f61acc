// The consent record's rules, the fallback record, the consent tool at
// launch and on a re-prompt, and the two small helpers.
#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "engine/platform/player_prefs.h"
#include "sdk/privacy/att_checker.h"
#include "sdk/privacy/privacy_data_manager.h"
#include "sdk/sdk_fixture.h"

namespace sdk_test {
namespace {

using engine::Platform;
using engine::RuntimePlatform;

// Gathers the six answers into one value, so that a single EXPECT_EQ checks them together. The
// tests fill it by position, so the order of the members must stay the order of the queries in
// ReadFlags.
struct Flags {
  bool IsIos, IsGDPRUser, IsEUUser, IsCalifolniaUser, IsRequireOptCheck, IsRequireAtt;
  // The defaulted comparison goes member by member, so a new flag joins the checks as soon as it
  // is declared.
  bool operator==(const Flags&) const = default;
};
Flags ReadFlags() {
  // The deprecated queries are checked here on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return {PrivacyManager::IsIos(),
          PrivacyManager::IsGDPRUser(),
          PrivacyManager::IsEUUser(),
          PrivacyManager::IsCalifolniaUser(),
          PrivacyManager::IsRequireOptCheck(),
          PrivacyManager::IsRequireAtt()};
#pragma GCC diagnostic pop
}

using Privacy = SdkTest;

// Rows are built so that a later rule would give another answer. The first expects true although
// the map holds false for 89, because on iOS the authorisation decides. The seventh expects true
// over the same entry, because a normal build outside the GDPR does not consult the map, while the
// last row, a development build, does and finds nothing for -1.
TEST_F(Privacy, TheFirstRuleThatAppliesDecides) {
  struct Case {
    const char* name;
    bool ios, gdpr, att, development;
    std::map<int, bool> map;
    int id;
    bool optIn;
  };
  Start();
  for (const Case& c : {
           Case{"iOS: tracking authorisation over the map", true, false, true, false, {{89, false}}, 89, true},
           Case{"iOS without authorisation", true, false, false, false, {{89, true}}, 89, false},
           Case{"iOS reads no development flag", true, true, true, true, {}, 5, true},
           Case{"GDPR user: the map", false, true, false, false, {{89, true}}, 89, true},
           Case{"GDPR user: no entry", false, true, false, false, {{89, true}}, 5, false},
           Case{"GDPR user: entry false", false, true, true, false, {{89, false}}, 89, false},
           Case{"outside the GDPR, normal build", false, false, false, false, {{89, false}}, 89, true},
           Case{"outside the GDPR, development build", false, false, false, true, {{89, true}}, 89, true},
           Case{"development build, no entry", false, false, false, true, {{89, true}}, -1, false},
       }) {
    SCOPED_TRACE(c.name);
    // Set for each row, since the flag is shared platform state and would otherwise carry over
    // from the row before.
    Platform::SetDebugBuild(c.development);
    EXPECT_EQ(Record(c.ios, c.gdpr, c.att, c.map)->IsOptIn(c.id), c.optIn);
  }
  // A record without a map follows a map without entries.
  PrivacyManager::PrivacyData noMap(false, true, true, nullptr);
  // A GDPR user off iOS is the case that has to look in the map, so this is where a null one
  // matters. The answer is false, as for a missing entry.
  EXPECT_FALSE(noMap.IsOptIn(89));
}

// The entry is added after the record was built. Had the constructor copied the map, the copy
// would still be empty and the answer false.
TEST_F(Privacy, TheRecordKeepsTheCallersMapItself) {
  auto map = std::make_shared<std::map<int, bool>>();
  PrivacyManager::PrivacyData record(false, true, false, map);
  (*map)[89] = true;
  EXPECT_TRUE(record.IsOptIn(89));
}

// With no asset in the Privacy folder, the record comes from the platform and the build alone.
// Android in a normal build opts in, Android in a development build does not, and iOS does not in
// either build. On iOS the flags IsIos and IsRequireAtt are set as well.
TEST_F(Privacy, WithoutAToolTheFallbackRecordFollowsThePlatformAndBuild) {
  struct Case {
    RuntimePlatform platform;
    bool development;
    bool optIn;
    Flags flags;
  };
  for (const Case& c : {
           Case{RuntimePlatform::Android, false, true, {false, false, false, false, false, false}},
           Case{RuntimePlatform::Android, true, false, {false, false, false, false, false, false}},
           Case{RuntimePlatform::IPhonePlayer, false, false, {true, false, false, false, false, true}},
           Case{RuntimePlatform::IPhonePlayer, true, false, {true, false, false, false, false, true}},
       }) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.platform)) + (c.development ? " development" : " normal"));
    PackageAccess::Reset();
    Start();
    // Platform and build must be in place before InitializePrivacy, which makes the record from
    // them.
    Platform::SetId(c.platform);
    Platform::SetDebugBuild(c.development);
    engine::Task<> init = PackageAccess::InitializePrivacy();
    EXPECT_TRUE(init.IsCompleted());
    for (int id : {89, -1, 5}) EXPECT_EQ(PackageAccess::IsOptIn(id), c.optIn) << id;
    EXPECT_EQ(ReadFlags(), c.flags);
    EXPECT_FALSE(PackageAccess::Tool());
    // Nothing to re-prompt with: it completes at once and changes nothing.
    auto record = PackageAccess::Record();
    EXPECT_TRUE(PrivacyManager::ReOpenCmpFlow().IsCompleted());
    // This compares pointers, so a new record with equal contents would fail too.
    EXPECT_EQ(PackageAccess::Record(), record);
  }
  EXPECT_TRUE(log.lines.empty());
}

// InitializePrivacy is left out here, so the record is still null and each query has to answer
// false without one.
TEST_F(Privacy, BeforeAnyRecordNothingIsOptedInAndTheRePromptDoesNothing) {
  Start();
  EXPECT_TRUE(PrivacyManager::ReOpenCmpFlow().IsCompleted());
  EXPECT_FALSE(PackageAccess::IsOptIn(89));
  EXPECT_EQ(ReadFlags(), (Flags{false, false, false, false, false, false}));
}

TEST_F(Privacy, TheDeprecatedQueriesFollowTheirReplacements) {
  Start();
  for (bool ios : {false, true})
    for (bool gdpr : {false, true}) {
      // Record() hands out a reference to the manager's own pointer, so the assignment installs
      // the record without a launch. With ios true and gdpr false, for example, the first and last
      // flags are true and the four between are false.
      PackageAccess::Record() = Record(ios, gdpr, false);
      EXPECT_EQ(ReadFlags(), (Flags{ios, gdpr, gdpr, gdpr, gdpr, ios}));
    }
}

// Two tools are present, and b_tool must leave no line in `calls`.
TEST_F(Privacy, TheFirstToolAnswersAtLaunchAndARePromptReappliesEveryMode) {
  Asset("Privacy", "a_tool", R"({"type": "TestConsentTool"})");
  Asset("Privacy", "b_tool", R"({"type": "TestConsentTool"})");
  Asset("Initialize", "Ads", R"({"type": "TestInitializer", "id": 5})");
  Asset("Initialize", "Social", R"({"type": "TestInitializer", "id": 89})");
  Start();
  auto& tool = Loaded<TestConsentTool>("Privacy", "a_tool");
  tool.record = Record(false, true, false, {{89, true}});
  // This comes before the privacy step because it builds the identifier list that the tool is
  // handed.
  PackageAccess::LoadInitializer().Result();
  PackageAccess::InitializePrivacy().Result();
  EXPECT_EQ(tool.seenList, PackageAccess::ATPList());  // the list itself
  EXPECT_EQ(PackageAccess::Tool().Get(), &tool);
  EXPECT_TRUE(PackageAccess::IsOptIn(89));
  EXPECT_FALSE(PackageAccess::IsOptIn(5));
  EXPECT_TRUE(PrivacyManager::IsGDPRUser());

  tool.next = Record(false, true, false, {{5, true}});
  engine::Task<> again = PrivacyManager::ReOpenCmpFlow();
  // The tool waits 0.5 s, which is 30 frames at 60 a second. After 10 frames the old record still
  // answers, and after 40 the new one does.
  world->RunFrames(10);
  EXPECT_FALSE(again.IsCompleted());
  EXPECT_TRUE(PackageAccess::IsOptIn(89));  // until the flow answers
  world->RunFrames(30);
  EXPECT_TRUE(again.IsCompleted());
  // The new map allows 5 and has no entry for 89, so Ads is opted in and Social out. InitializeSDK
  // is not run here, so no Initialize line appears.
  EXPECT_EQ(calls, (std::vector<std::string>{"a_tool.CheckTarget", "a_tool.LoadAndShowCmpFlow", "Ads.OptIn",
                                             "Social.OptOut"}));
  EXPECT_EQ(log.Plain(), (std::vector<std::string>{"Ads Opt is True", "Social Opt is False"}));
}

// The tool is stored before its answer arrives, so it remains after the failure, while the record
// stays null.
TEST_F(Privacy, AFailingToolFailsTheBuildAndKeepsTheTool) {
  Asset("Privacy", "tool", R"({"type": "TestConsentTool", "fail": true})");
  Start();
  PackageAccess::LoadInitializer().Result();
  engine::Task<> init = PackageAccess::InitializePrivacy();
  EXPECT_THROW(init.Result(), engine::InvalidOperationException);
  EXPECT_TRUE(PackageAccess::Tool());
  EXPECT_FALSE(PackageAccess::Record());
}

TEST_F(Privacy, TheAcceptanceMarkerIsAnyStoredValueAndNoPromptIsEverRequired) {
  Start();
  EXPECT_FALSE(PrivacyDataManager::IsPrivacyAccepted());
  engine::PlayerPrefs::SetInt("priv_accept", 0);
  EXPECT_TRUE(PrivacyDataManager::IsPrivacyAccepted());
  // Removing the 0 first means that the 1 read below can come only from SetInit.
  engine::PlayerPrefs::DeleteKey("priv_accept");
  PrivacyDataManager::SetInit();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("priv_accept"), 1);
  EXPECT_FALSE(AttChecker::AttRequired());
}

}  // namespace
}  // namespace sdk_test
