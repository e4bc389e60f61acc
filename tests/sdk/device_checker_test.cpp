// The device queries walk the Java bridge afresh on every call.
#include "sdk/device/device_checker.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/java_bridge.h"
#include "sdk/sdk_fixture.h"

namespace sdk_test {
namespace {

using engine::AndroidJavaObject;
using engine::JavaBridgeModule;
using engine::JavaClassDefinition;
using engine::JavaInstance;
using engine::JavaValue;

// The fixture starts the world in its constructor, so the bridge module is there before a test
// body runs. Each test then redefines or removes Java classes before it asks DeviceChecker
// anything.
class Device : public SdkTest {
 protected:
  Device() { Start(); }
  JavaBridgeModule& bridge() { return world->GetModule<JavaBridgeModule>(); }

  // A player class whose activity leads to a locale answering `country()`.
  void DefinePlayer(std::function<std::string()> country, bool nullLocale = false) {
    // The objects are built from the far end of the walk backwards, because each one's answer
    // captures the object that comes next.
    auto locale = std::make_shared<JavaInstance>();
    locale->className = "java.util.Locale";
    // The function is called anew for each getCountry, so a test can change the answer between two
    // queries.
    locale->methods["getCountry"] = [country](const engine::JavaArgs&) { return JavaValue(country()); };
    auto configuration = std::make_shared<JavaInstance>();
    configuration->className = "Configuration";
    // With nullLocale the field still exists but holds a null, so the walk reaches and records
    // this step before it fails.
    configuration->fields["locale"] = [locale, nullLocale] {
      return nullLocale ? JavaValue() : JavaValue(AndroidJavaObject(locale));
    };
    // Makes an object whose one method hands out the next object. The lambda holds a shared
    // pointer by value, which keeps the rest of the chain alive after DefinePlayer has returned.
    auto chain = [](std::string name, std::string method, std::shared_ptr<JavaInstance> next) {
      auto o = std::make_shared<JavaInstance>();
      o->className = std::move(name);
      o->methods[method] = [next](const engine::JavaArgs&) { return JavaValue(AndroidJavaObject(next)); };
      return o;
    };
    auto activity = chain("Activity", "getApplicationContext",
                          chain("Context", "getResources", chain("Resources", "getConfiguration", configuration)));
    JavaClassDefinition player;
    player.staticFields["currentActivity"] = [activity] { return JavaValue(AndroidJavaObject(activity)); };
    bridge().DefineClass(engine::kAndroidPlayerClass, player);
  }
};

TEST_F(Device, EveryCountryQueryWalksAllSevenStepsAndSeesAChange) {
  std::string country = "JP";
  DefinePlayer([&] { return country; });
  EXPECT_EQ(DeviceChecker::GetDeviceCountry(), "JP");
  country = "";
  EXPECT_EQ(DeviceChecker::GetDeviceCountry(), "");  // passed on unchanged
  const std::string player = engine::kAndroidPlayerClass;
  const std::vector<std::string> walk{"class " + player,
                                      "static field " + player + ".currentActivity",
                                      "call Activity.getApplicationContext",
                                      "call Context.getResources",
                                      "call Resources.getConfiguration",
                                      "field Configuration.locale",
                                      "call java.util.Locale.getCountry"};
  // Two queries must leave the seven steps twice. An object kept from the first query would
  // shorten the second half.
  std::vector<std::string> twice = walk;
  twice.insert(twice.end(), walk.begin(), walk.end());
  EXPECT_EQ(bridge().steps, twice);
}

TEST_F(Device, ANullStepEndsTheQueryAsANullReference) {
  DefinePlayer([] { return "DE"; }, true);
  EXPECT_THROW(DeviceChecker::GetDeviceCountry(), engine::NullReferenceException);
  // The field read is the last step recorded, so getCountry was not called on the null.
  EXPECT_EQ(bridge().steps.back(), "field Configuration.locale");
}

TEST_F(Device, AMissingClassOrMethodFailsAsTheBridgesFailure) {
  bridge().RemoveClass(engine::kAndroidPlayerClass);
  EXPECT_THROW(DeviceChecker::GetDeviceCountry(), engine::AndroidJavaException);
  // Here the class exists but has no methods, so the time zone query fails on the method and not
  // on the class.
  bridge().DefineClass("java.util.TimeZone", {});
  EXPECT_THROW(DeviceChecker::GetDeviceTimeZone(), engine::AndroidJavaException);
}

TEST_F(Device, TheHostStandInsAnswerTheHostsCountryAndZone) {
  setenv("LC_ALL", "fr_CA.UTF-8", 1);
  setenv("TZ", "America/Toronto", 1);
  EXPECT_EQ(DeviceChecker::GetDeviceCountry(), "CA");
  EXPECT_EQ(DeviceChecker::GetDeviceTimeZone(), "America/Toronto");
  // The environment belongs to the whole process, so values left set would reach later tests.
  unsetenv("LC_ALL");
  unsetenv("TZ");
  // Seven of the ten steps are the country walk, which leaves three for the time zone.
  EXPECT_EQ(bridge().steps.size(), 10u);
}

}  // namespace
}  // namespace sdk_test
