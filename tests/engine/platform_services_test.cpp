// The platform services that wrap callback-style outside SDKs: completion
// sources, reachability, the project settings, the Java bridge and the
// stand-ins for the social and ad SDKs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task_completion_source.h"
#include "engine/platform/ad_network_sdk.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/platform.h"
#include "engine/platform/project_settings.h"
#include "engine/platform/social_sdk.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TempDir;
using testing_support::WorldTest;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value unsets the variable for the scope instead of setting it. The old value is copied
  // into a string first, because the text getenv points to may change or go once setenv runs.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Restores both former states: a variable that was set gets its old text back, even if that was
  // empty, and one that was not set is removed again.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Records how the task ended as one line of text. The trace is held by reference across the
// co_await, so the caller's vector has to live until this coroutine is done. Cancellation has its
// own handler ahead of the general one, which keeps it from being recorded as a failure.
Task<> AwaitInto(Task<int> task, std::vector<std::string>& trace) {
  try {
    trace.push_back("got " + std::to_string(co_await task));
  } catch (const OperationCanceledException&) {
    trace.push_back("canceled");
  } catch (const std::exception& e) {
    trace.push_back(std::string("failed: ") + e.what());
  }
}

using CompletionSources = WorldTest;

TEST_F(CompletionSources, ACallbackCompletesFailsOrCancelsAndTheAwaiterResumesInsideIt) {
  struct Case {
    const char* name;
    std::function<void(TaskCompletionSource<int>&)> finish;
    std::string seen;
  };
  for (const Case& c :
       {Case{"result", [](auto& s) { s.SetResult(5); }, "got 5"},
        Case{"failure", [](auto& s) { s.SetException(std::make_exception_ptr(ArgumentException("no"))); },
             "failed: no"},
        Case{"cancel", [](auto& s) { s.SetCanceled(); }, "canceled"}}) {
    SCOPED_TRACE(c.name);
    TaskCompletionSource<int> source;
    std::vector<std::string> trace;
    Task<> waiter = AwaitInto(source.Task(), trace);
    world.RunFrames(3);
    EXPECT_TRUE(trace.empty());  // no time-out: it waits as long as it takes
    // No frame runs between this call and the check of the trace, so the waiter has to resume
    // inside the call that finishes the source.
    c.finish(source);
    EXPECT_EQ(trace, std::vector<std::string>{c.seen});
    EXPECT_TRUE(waiter.IsCompleted());
    // A finished source stays as it finished.
    EXPECT_FALSE(source.TrySetResult(9));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetResult(9), InvalidOperationException);
  }
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CompletionSources, AnUnobservedFailureIsLoggedAndAVoidSourceCompletesItsTask) {
  {
    TaskCompletionSource<> source;
    Task<> task = source.Task();
    EXPECT_FALSE(task.IsCompleted());
    source.SetResult();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_NO_THROW(task.Result());
  }
  {
    // Forget leaves nobody to await the failure, so it has to show up in the log. The void source
    // above ended well and adds no entry, which is why the list holds exactly one message.
    TaskCompletionSource<> source;
    source.Task().Forget();
    source.SetException(std::make_exception_ptr(InvalidOperationException("sdk broke")));
  }
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"sdk broke"});
}

using Reachability = WorldTest;

// Each step switches on a stronger source and leaves the weaker ones set, so the answer shows
// which one takes precedence.
TEST_F(Reachability, TheDriverBeatsTheSettingsWhichBeatTheProbeWhichIsOffByDefault) {
  PlatformModule& p = world.GetModule<PlatformModule>();
  EXPECT_EQ(Network::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  p.probeHost = true;
  EXPECT_EQ(Network::InternetReachability(), ProbeHostNetwork());
  p.settingsOverride = NetworkReachability::NotReachable;
  EXPECT_FALSE(Network::IsReachable());
  Network::SetReachable(true);
  EXPECT_EQ(Network::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Network::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(Network::IsReachable());
  Network::SetReachable(false);
  EXPECT_EQ(Network::InternetReachability(), NetworkReachability::NotReachable);
}

// The world is built by each test rather than by the fixture, since the settings file has to exist
// before it is loaded. Members are destroyed in reverse order, so the world goes while its folder
// and the log capture still exist.
class ProjectSettings : public ::testing::Test {
 protected:
  TempDir assets;
  LogCapture log;
  std::unique_ptr<World> world;
  void Load(const std::string& text) {
    assets.Write("settings.json", text);
    world = std::make_unique<World>(assets.Path());
    LoadProjectSettings(*world);
  }
};

TEST_F(ProjectSettings, SetTheNetworkPlatformBuildFlagAndSocialSdk) {
  Load(R"({"network": "offline", "platform": "IPhonePlayer", "developmentBuild": true,
           "socialSdk": {"appId": "1234", "clientToken": "secret", "callbackDelaySeconds": 0.5}})");
  PlatformModule& p = world->GetModule<PlatformModule>();
  EXPECT_EQ(p.settingsOverride, NetworkReachability::NotReachable);
  // A build option, where one was given, wins over the file.
  EXPECT_EQ(Platform::Id(), p.platformFromBuild ? p.platform : RuntimePlatform::IPhonePlayer);
  // A debug flag fixed by the build makes this pass whatever the file says, as the file's true
  // only counts without one.
  EXPECT_TRUE(p.debugBuildFromBuild || Platform::IsDebugBuild());
  const SocialSdkConfig& social = world->GetModule<SocialSdkModule>().config;
  EXPECT_EQ(social.appId, "1234");
  EXPECT_EQ(social.clientToken, "secret");
  EXPECT_DOUBLE_EQ(social.callbackDelaySeconds, 0.5);
  EXPECT_FALSE(social.failInitialization);
}

// Two launches: the first has no settings file at all and only has to load without throwing; the
// second has an empty object, and the checks below look at that world.
TEST_F(ProjectSettings, AMissingFileOrKeyLeavesTheDefaults) {
  world = std::make_unique<World>(assets.Path());
  LoadProjectSettings(*world);
  Load("{}");
  PlatformModule& p = world->GetModule<PlatformModule>();
  EXPECT_FALSE(p.settingsOverride);
  EXPECT_TRUE(Network::IsReachable());
  EXPECT_TRUE(p.platformFromBuild || Platform::Id() == RuntimePlatform::Android);
  EXPECT_TRUE(p.debugBuildFromBuild || !Platform::IsDebugBuild());
  EXPECT_EQ(world->GetModule<SocialSdkModule>().config.appId, "");
}

TEST_F(ProjectSettings, ABadFileFailsNamingTheSettingAndChangesNothing) {
  struct Case {
    const char* text;
    std::string message;
  };
  for (const Case& c : {
           Case{"[1]", "settings.json: expected an object of settings"},
           Case{"{\"network\": true", "settings.json: not valid JSON"},
           Case{R"({"netwrok": "online"})", "settings.json, setting 'netwrok': unknown setting"},
           Case{R"({"network": "maybe"})", "settings.json, setting 'network': expected one of online, offline"},
           Case{R"({"developmentBuild": 1})", "settings.json, setting 'developmentBuild': expected true or false"},
           Case{R"({"socialSdk": 3})", "settings.json, setting 'socialSdk': expected an object of settings"},
           Case{R"({"socialSdk": {"appId": 12}})", "settings.json, setting 'socialSdk.appId': expected a string"},
           Case{R"({"network": "offline", "socialSdk": {"callbackDelaySeconds": -1}})",
                "settings.json, setting 'socialSdk.callbackDelaySeconds': expected 0 or more seconds"},
       }) {
    SCOPED_TRACE(c.text);
    try {
      Load(c.text);
      FAIL() << "loaded";
    } catch (const SceneLoadError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
    }
    // Load had already stored the new world when the settings threw, so this looks at the world of
    // this case and not at the last one's.
    EXPECT_FALSE(world->GetModule<PlatformModule>().settingsOverride);
  }
}

class JavaBridge : public WorldTest {
 protected:
  JavaBridgeModule& bridge = world.GetModule<JavaBridgeModule>();
};

TEST_F(JavaBridge, TheStandInsAnswerTheHostLocalesCountry) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    std::string country;
  };
  // The first variable set out of LC_ALL, LC_MESSAGES and LANG decides, and the country is the
  // part after the underscore up to a dot or an at sign. With no LC_ALL, de_AT@euro beats en_US
  // and gives AT; C.UTF-8 has no underscore and gives an empty country.
  for (const Case& c : {Case{nullptr, nullptr, "en_US.UTF-8", "US"}, Case{nullptr, "de_AT@euro", "en_US", "AT"},
                        Case{"pt_BR", "de_AT", "en_US", "BR"}, Case{nullptr, nullptr, "C.UTF-8", ""},
                        Case{nullptr, nullptr, nullptr, ""}}) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    // All three are set or unset in every case, so the host's own locale cannot leak into the
    // answer.
    ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    AndroidJavaObject activity = AndroidJavaClass(kAndroidPlayerClass).GetStatic<AndroidJavaObject>("currentActivity");
    AndroidJavaObject locale = activity.Call<AndroidJavaObject>("getApplicationContext")
                                   .Call<AndroidJavaObject>("getResources")
                                   .Call<AndroidJavaObject>("getConfiguration")
                                   .Get<AndroidJavaObject>("locale");
    EXPECT_EQ(locale.Call<std::string>("getCountry"), c.country);
  }
}

TEST_F(JavaBridge, TheTimeZoneStandInAnswersTheHostsZone) {
  // A leading colon is dropped, and of a path only the part after the zoneinfo folder is kept, so
  // /usr/share/zoneinfo/Asia/Tokyo answers Asia/Tokyo.
  for (auto [tz, id] : {std::pair{"Europe/Berlin", "Europe/Berlin"}, std::pair{":America/New_York", "America/New_York"},
                        std::pair{"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"}}) {
    SCOPED_TRACE(tz);
    ScopedEnv env("TZ", tz);
    AndroidJavaObject zone = AndroidJavaClass("java.util.TimeZone").CallStatic<AndroidJavaObject>("getDefault");
    EXPECT_EQ(zone.ClassName(), "java.util.TimeZone");
    EXPECT_EQ(zone.Call<std::string>("getID"), id);
  }
  ScopedEnv none("TZ", nullptr);
  // Without TZ the zone depends on the machine, so only a non-empty answer can be asked for.
  EXPECT_FALSE(HostTimeZoneId().empty());
  // The bridge records its steps in order, and the first pass of the loop made these three.
  EXPECT_EQ(bridge.steps[0], "class java.util.TimeZone");
  EXPECT_EQ(bridge.steps[1], "static call java.util.TimeZone.getDefault");
  EXPECT_EQ(bridge.steps[2], "call java.util.TimeZone.getID");
}

TEST_F(JavaBridge, MissingMembersFailAsTheBridgesFailureAndNullObjectsAsNullReferences) {
  JavaClassDefinition holder;
  holder.staticFields["nothing"] = [] { return JavaValue(); };
  holder.staticFields["count"] = [] { return JavaValue(3); };
  holder.staticMethods["twice"] = [](const JavaArgs& a) { return JavaValue(std::get<int>(a.at(0)) * 2); };
  bridge.DefineClass("test.Holder", holder);
  AndroidJavaClass c("test.Holder");
  EXPECT_EQ(c.GetStatic<int>("count"), 3);
  EXPECT_EQ(c.CallStatic<int>("twice", 21), 42);

  EXPECT_THROW(AndroidJavaClass("no.Such"), AndroidJavaException);
  EXPECT_THROW(c.GetStatic<int>("missing"), AndroidJavaException);
  EXPECT_THROW(c.CallStatic<int>("missing"), AndroidJavaException);
  // The field exists but holds an int, and the bridge does not convert it to a string.
  EXPECT_THROW(c.GetStatic<std::string>("count"), AndroidJavaException);
  // Reading a null field succeeds; the failure comes only when something is called or read on the
  // null object, and then as a different exception type.
  AndroidJavaObject null = c.GetStatic<AndroidJavaObject>("nothing");
  EXPECT_TRUE(null.IsNull());
  EXPECT_THROW(null.Call<std::string>("toString"), NullReferenceException);
  EXPECT_THROW(null.Get<int>("x"), NullReferenceException);
  AndroidJavaObject activity = AndroidJavaClass(kAndroidPlayerClass).GetStatic<AndroidJavaObject>("currentActivity");
  EXPECT_THROW(activity.Call<AndroidJavaObject>("getWindow"), AndroidJavaException);
  EXPECT_THROW(activity.Get<int>("mTitle"), AndroidJavaException);
}

using SocialStandIn = WorldTest;

TEST_F(SocialStandIn, CallsBackOnceDuringTheCallOrAfterItsDelayOnTheMainThread) {
  SocialSdkModule& sdk = world.GetModule<SocialSdkModule>();
  sdk.config.appId = "1";
  int calls = 0;
  SocialSdk::Initialize([&] { ++calls; });
  EXPECT_EQ(calls, 1);

  sdk.config.callbackDelaySeconds = 0.5;
  SocialSdk::Initialize([&] { ++calls; });
  // Half a second falls due on the 30th frame, which fits frames of a sixtieth of a second: after
  // 29 the callback is still out, and the Tick makes the 30th.
  world.RunFrames(29);
  EXPECT_EQ(calls, 1);
  world.Tick();
  EXPECT_EQ(calls, 2);
  world.RunFrames(60);
  EXPECT_EQ(calls, 2);

  sdk.holdCallbacks = true;
  SocialSdk::Initialize([&] { ++calls; });
  // The half-second delay is long past after 120 frames, yet a held callback waits for the
  // release, which runs it before returning.
  world.RunFrames(120);
  EXPECT_EQ(calls, 2);
  sdk.ReleaseHeldCallbacks();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(sdk.initializeCalls, 3);
  EXPECT_TRUE(SocialSdk::IsInitialized());
}

TEST_F(SocialStandIn, FailsWithoutAnApplicationIdOrWhenToldToWithoutShowingTheToken) {
  SocialSdkModule& sdk = world.GetModule<SocialSdkModule>();
  sdk.config.clientToken = "do-not-show";
  bool called = false;
  // One cause at a time: first an empty id with the failure switch off, then an id with the switch
  // on.
  for (bool withId : {false, true}) {
    sdk.config.appId = withId ? "1" : "";
    sdk.config.failInitialization = withId;
    try {
      SocialSdk::Initialize([&] { called = true; });
      FAIL() << "initialised";
    } catch (const InvalidOperationException& e) {
      EXPECT_EQ(std::string(e.what()).find("do-not-show"), std::string::npos);
    }
  }
  world.RunFrames(10);
  EXPECT_FALSE(called);
  EXPECT_FALSE(SocialSdk::IsInitialized());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(SocialStandIn, RecordsTheSwitchesAndTheAdNetworksLastOptions) {
  SocialSdk::SetAutomaticEventLogging(false);
  SocialSdk::SetAdvertiserIdCollection(true);
  SocialSdk::LogAppActivation();
  SocialSdkModule& sdk = world.GetModule<SocialSdkModule>();
  EXPECT_EQ(sdk.automaticEventLogging, false);
  EXPECT_EQ(sdk.advertiserIdCollection, true);
  EXPECT_EQ(sdk.activations, 1);

  AdNetworkModule& ads = world.GetModule<AdNetworkModule>();
  EXPECT_FALSE(ads.dataProcessingOptions);
  AdNetworkSdk::SetDataProcessingOptions({"LDU"}, 1, 1000);
  EXPECT_EQ(ads.dataProcessingOptions, (DataProcessingOptions{{"LDU"}, 1, 1000}));
  // Replaces the earlier options whole: 1 and 1000 are not carried over but become absent. An
  // empty list is still a recorded choice, unlike the state before the first call, when there are
  // no options at all.
  AdNetworkSdk::SetDataProcessingOptions({});
  EXPECT_EQ(ads.dataProcessingOptions, (DataProcessingOptions{{}, std::nullopt, std::nullopt}));
  EXPECT_EQ(ads.settings, 2);
}

}  // namespace
