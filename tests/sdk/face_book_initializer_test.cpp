// The social-network initialiser against the SDK stand-ins.
#include "sdk/initializers/face_book_initializer.h"

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/platform/ad_network_sdk.h"
#include "engine/platform/social_sdk.h"
#include "sdk/sdk_fixture.h"

namespace sdk_test {
namespace {

using engine::DataProcessingOptions;

class FaceBook : public SdkTest {
 protected:
  FaceBook() {
    Start();
    // The world takes ownership of the initialiser, so the raw pointer may be used only while the
    // world lives.
    initializer = &world->AddAsset(std::make_unique<FaceBookInitializer>());
    // An empty app id makes the SDK's initialisation fail, so the tests that expect success need
    // some value here.
    social().config.appId = "1";
  }
  engine::SocialSdkModule& social() { return world->GetModule<engine::SocialSdkModule>(); }
  engine::AdNetworkModule& ads() { return world->GetModule<engine::AdNetworkModule>(); }
  FaceBookInitializer* initializer = nullptr;
};

TEST_F(FaceBook, OnceTheSdkCallsBackTheConsentsSwitchesAreSetAndTheTaskCompletesAtTheNextTest) {
  struct Case {
    bool optIn;
    DataProcessingOptions options;
  };
  for (const Case& c : {Case{true, {{}, std::nullopt, std::nullopt}}, Case{false, {{"LDU"}, 1, 1000}}}) {
    SCOPED_TRACE(c.optIn ? "opted in" : "opted out");
    // Both modules are replaced for each case, since the counts of calls and activations would
    // otherwise carry over from the first case. This also discards the config, which is why it is
    // set again below.
    social() = engine::SocialSdkModule(*world);
    ads() = engine::AdNetworkModule(*world);
    social().config = {"1", "", 0.25};
    engine::Task<> init = initializer->Initialize(c.optIn);
    EXPECT_EQ(social().initializeCalls, 1);
    int frames = 0;
    while (!social().initialized) world->Tick(), ++frames;
    // At 60 frames a second, 0.25 s is 15 frames.
    EXPECT_EQ(frames, 15);  // 0.25 s
    EXPECT_EQ(social().automaticEventLogging, c.optIn);
    EXPECT_EQ(social().advertiserIdCollection, c.optIn);
    EXPECT_EQ(ads().dataProcessingOptions, c.options);
    EXPECT_EQ(social().activations, 1);
    EXPECT_FALSE(init.IsCompleted());  // seen at the next 0.1 s test
    while (!init.IsCompleted()) world->Tick(), ++frames;
    // The initialiser tests every 0.1 s, which is 6 frames: the tests at frames 6 and 12 come too
    // early, and the one at 18 is the first after the callback at 15.
    EXPECT_EQ(frames, 18);
    EXPECT_FALSE(init.IsFaulted());
  }
}

TEST_F(FaceBook, AnSdkThatCallsBackDuringTheCallCompletesWithoutAWait) {
  // With no delay the callback arrives inside the SDK call, so the first test already succeeds and
  // no frame has to run.
  social().config.callbackDelaySeconds = 0;
  engine::Task<> init = initializer->Initialize(true);
  EXPECT_TRUE(init.IsCompleted());
  EXPECT_EQ(social().activations, 1);
}

TEST_F(FaceBook, WithoutACallbackItWaitsAsLongAsItTakes) {
  social().holdCallbacks = true;
  engine::Task<> init = initializer->Initialize(false);
  // 600 frames are 10 s, about a hundred tests, and the task neither gives up nor fails.
  world->RunFrames(600);
  EXPECT_FALSE(init.IsCompleted());
  EXPECT_EQ(social().activations, 0);
  social().ReleaseHeldCallbacks();
  // Six frames span one whole 0.1 s interval, so a test falls within them after the release.
  world->RunFrames(6);
  EXPECT_TRUE(init.IsCompleted());
}

TEST_F(FaceBook, AFailingSdkInitialisationFailsTheTaskAtOnce) {
  social().config.appId = "";
  engine::Task<> init = initializer->Initialize(true);
  // The failure is kept in the task instead of leaving Initialize, and Result throws it again.
  EXPECT_TRUE(init.IsFaulted());
  EXPECT_THROW(init.Result(), engine::InvalidOperationException);
}

TEST_F(FaceBook, AnswersItsIdentifierWhateverTheConsentAndOffersItsAssetMenu) {
  EXPECT_EQ(initializer->GetATPID(), 89);
  PackageAccess::Record() = Record(true, true, false);
  EXPECT_EQ(initializer->GetATPID(), 89);
  const engine::TypeInfo* info = engine::Registry::Instance().Find("FaceBookInitializer");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->assetMenuName, "SDKUtility/Initializer/FaceBook");
  EXPECT_EQ(info->assetFileName, "New FaceBookInitializer");
  EXPECT_TRUE(info->DerivesFrom(typeid(SDKInitializer)));
}

TEST_F(FaceBook, TheSwitchesAlsoRunOutsideInitialisation) {
  initializer->OptOut();
  EXPECT_EQ(social().automaticEventLogging, false);
  initializer->OptIn();
  EXPECT_EQ(social().advertiserIdCollection, true);
  EXPECT_EQ(ads().dataProcessingOptions, (DataProcessingOptions{{}, std::nullopt, std::nullopt}));
  // OptOut and OptIn each set the ads options once. The empty options above are those of the later
  // OptIn.
  EXPECT_EQ(ads().settings, 2);
}

}  // namespace
}  // namespace sdk_test
