// The analytics facade appends each adapter it is given; the ads facade
// replaces its adapter. Unbound, both do nothing.
#include <gtest/gtest.h>

#include "sdk/sdk_fixture.h"

namespace sdk_test {
namespace {

class Facades : public SdkTest {
 protected:
  // The four asset files are written before the world starts, so that the tests can fetch the
  // loaded adapters by folder and name. Only analytics A is ready, so a readiness answer tells
  // which of the two adapters gave it.
  void SetUp() override {
    Asset("Analytics", "A", R"({"type": "TestAnalytics", "ready": true})");
    Asset("Analytics", "B", R"({"type": "TestAnalytics"})");
    Asset("Ads", "A", R"({"type": "TestAds"})");
    Asset("Ads", "B", R"({"type": "TestAds"})");
    Start();
  }
  TestAnalytics& Analytics(const char* name) { return Loaded<TestAnalytics>("Analytics", name); }
  TestAds& Ads(const char* name) { return Loaded<TestAds>("Ads", name); }
};

TEST_F(Facades, UnboundEventsAreDroppedAndQueriesAnswerNothing) {
  AnalyticsManager::DesignEvent("d");
  AnalyticsManager::StartEvent(1);
  AnalyticsManager::StartEvent("s");
  AnalyticsManager::FailedEvent(1);
  AnalyticsManager::FailedEvent("f");
  AnalyticsManager::CompleteEvent(1);
  AnalyticsManager::CompleteEvent("c");
  AnalyticsManager::SetCustomDimension01("x");
  AnalyticsManager::SetCustomDimension02("x");
  AnalyticsManager::SetCustomDimension03("x");
  EXPECT_EQ(AnalyticsManager::GetRemoteConfigsValueAsString("k"), std::nullopt);
  // The default is not used by the facade itself: with no adapter to pass it to, the answer is
  // still empty.
  EXPECT_EQ(AnalyticsManager::GetRemoteConfigsValueAsString("k", "default"), std::nullopt);
  EXPECT_EQ(AnalyticsManager::GetRemoteConfigsContentAsString(), std::nullopt);
  EXPECT_FALSE(AnalyticsManager::IsRemoteConfigsReady());

  // All three callbacks set this one flag, so an unbound interstitial or reward that reported back
  // in any way would show.
  bool called = false;
  MobileAdsManager::HideBanner();
  MobileAdsManager::ShowBanner();
  MobileAdsManager::ShowMRec();
  MobileAdsManager::HideMRec();
  MobileAdsManager::ResetInterval();
  MobileAdsManager::ShowInter([&] { called = true; });
  MobileAdsManager::ShowReward([&] { called = true; }, [&] { called = true; });
  EXPECT_FALSE(MobileAdsManager::IsReadyInter());
  EXPECT_FALSE(MobileAdsManager::IsReadyReward());
  EXPECT_FALSE(called);

  // Binding later replays nothing.
  PackageAccess::BindAnalytics(&Analytics("A"));
  // Binding an analytics adapter makes no recorded call on it either, unlike binding an ads
  // adapter, which initialises it.
  EXPECT_TRUE(calls.empty());
}

TEST_F(Facades, OneAnalyticsAdapterGetsEachForwardWithItsArguments) {
  PackageAccess::BindAnalytics(&Analytics("A"));
  AnalyticsManager::StartEvent(3);
  AnalyticsManager::StartEvent("tutorial");
  AnalyticsManager::FailedEvent(4);
  AnalyticsManager::FailedEvent("boss");
  AnalyticsManager::CompleteEvent(5);
  AnalyticsManager::CompleteEvent("world");
  AnalyticsManager::SetCustomDimension01("d1");
  AnalyticsManager::SetCustomDimension02("d2");
  AnalyticsManager::SetCustomDimension03("d3");
  // The quotes mark the string overloads, so the list shows that numbers and names each reached
  // the adapter through their own overload.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.StartEvent(3)", "A.StartEvent(\"tutorial\")", "A.FailedEvent(4)",
                                             "A.FailedEvent(\"boss\")", "A.CompleteEvent(5)",
                                             "A.CompleteEvent(\"world\")", "A.SetCustomDimension01(d1)",
                                             "A.SetCustomDimension02(d2)", "A.SetCustomDimension03(d3)"}));
  EXPECT_EQ(AnalyticsManager::GetRemoteConfigsValueAsString("key"), "A:key");
  // The adapter joins key and default with a bar, which shows that the default was handed on to
  // it.
  EXPECT_EQ(AnalyticsManager::GetRemoteConfigsValueAsString("key", "fallback"), "A:key|fallback");
  EXPECT_EQ(AnalyticsManager::GetRemoteConfigsContentAsString(), "A:content");
  EXPECT_THROW(PackageAccess::BindAnalytics(nullptr), engine::NullReferenceException);
}

TEST_F(Facades, ASecondAnalyticsAdapterIsAppendedAndTheLastAnswerWins) {
  PackageAccess::BindAnalytics(&Analytics("A"));
  PackageAccess::BindAnalytics(&Analytics("B"));
  AnalyticsManager::DesignEvent("tap");
  EXPECT_FALSE(AnalyticsManager::IsRemoteConfigsReady());  // B's answer, though A answers true
  // Both adapters are asked, in binding order, although only the last answer is returned. Stopping
  // at the first true would leave B out of the list.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.DesignEvent(tap)", "B.DesignEvent(tap)", "A.IsRemoteConfigsReady",
                                             "B.IsRemoteConfigsReady"}));
  EXPECT_EQ(AnalyticsManager::GetRemoteConfigsValueAsString("k"), "B:k");

  // A failing adapter stops the event before the next one.
  Analytics("A").failComplete = true;
  calls.clear();
  // The exception passes through the facade to the caller, so B, bound after A, does not hear of
  // this event.
  EXPECT_THROW(AnalyticsManager::CompleteEvent(2), engine::InvalidOperationException);
  EXPECT_EQ(calls, std::vector<std::string>{"A.CompleteEvent(2)"});

  // The same adapter twice hears everything twice.
  PackageAccess::BindAnalytics(&Analytics("B"));
  calls.clear();
  AnalyticsManager::StartEvent(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.StartEvent(1)", "B.StartEvent(1)", "B.StartEvent(1)"}));
}

TEST_F(Facades, EachAdsBindingInitialisesItsAdapterAndReplacesTheLast) {
  PackageAccess::BindAds(&Ads("A"));
  PackageAccess::BindAds(&Ads("B"));
  MobileAdsManager::ShowBanner();
  MobileAdsManager::HideBanner();
  MobileAdsManager::ShowMRec();
  MobileAdsManager::HideMRec();
  MobileAdsManager::ResetInterval();
  // Callbacks are optional. The adapter records which ones it was given, so the short and long
  // overloads can be told apart in the list below.
  MobileAdsManager::ShowInter();
  MobileAdsManager::ShowInter([] {});
  MobileAdsManager::ShowReward([] {});
  MobileAdsManager::ShowReward([] {}, [] {});
  EXPECT_TRUE(MobileAdsManager::IsReadyInter());
  EXPECT_TRUE(MobileAdsManager::IsReadyReward());
  // A gets its Initialize, made while it was being bound, and nothing more. After the second
  // binding every call goes to B alone.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"A.Initialize", "B.Initialize", "B.ShowBanner", "B.HideBanner", "B.ShowMRec",
                                      "B.HideMRec", "B.ResetInterval", "B.ShowInter(none)", "B.ShowInter(close)",
                                      "B.ShowReward(reward, none)", "B.ShowReward(reward, close)"}));
}

TEST_F(Facades, AnAdsAdapterThatFailsToInitialiseIsNotBound) {
  PackageAccess::BindAds(&Ads("A"));
  // The flag is set on the loaded asset before it is bound, because BindAds initialises the
  // adapter within the call.
  Ads("B").failInitialize = true;
  EXPECT_THROW(PackageAccess::BindAds(&Ads("B")), engine::InvalidOperationException);
  MobileAdsManager::ShowBanner();
  // The exception left BindAds before the replacement, so A is still the bound adapter and
  // receives the banner call.
  EXPECT_EQ(calls.back(), "A.ShowBanner");
  EXPECT_THROW(PackageAccess::BindAds(nullptr), engine::NullReferenceException);
}

}  // namespace
}  // namespace sdk_test
