#include "sdk/sdk_fixture.h"

#include "engine/async/delay.h"
#include "engine/core/log.h"

namespace sdk_test {

engine::Task<> TestInitializer::Initialize(bool isOptIn) {
  calls.push_back(GetName() + ".Initialize(" + (isOptIn ? "True" : "False") + ")");
  // Returns before Run, so no ".ready" line follows.
  if (mode == "noTask") return {};
  return Run();
}

engine::Task<> TestInitializer::Run() {
  if (mode == "fails") throw engine::InvalidOperationException("sdk refused");
  if (mode == "later") co_await engine::RealtimeDelay(seconds);
  if (mode == "failsLater") {
    co_await engine::RealtimeDelay(seconds);
    throw engine::InvalidOperationException("sdk gave up");
  }
  if (mode == "held") {
    // Created only here, so a test must let Initialize run before it completes `pending`.
    pending.emplace();
    co_await pending->Task();
  }
  calls.push_back(GetName() + ".ready");
}

int TestInitializer::GetATPID() {
  if (mode == "idFails") throw engine::InvalidOperationException("no identifier");
  return id;
}

engine::Task<std::shared_ptr<PrivacyManager::PrivacyData>> TestConsentTool::CheckTarget(
    std::shared_ptr<std::vector<int>> atpIDList) {
  calls.push_back(GetName() + ".CheckTarget");
  seenList = atpIDList;
  if (fail) throw engine::InvalidOperationException("consent tool broke");
  co_return record;
}

engine::Task<std::shared_ptr<PrivacyManager::PrivacyData>> TestConsentTool::LoadAndShowCmpFlow(
    std::shared_ptr<std::vector<int>> atpIDList) {
  calls.push_back(GetName() + ".LoadAndShowCmpFlow");
  // Keeps the re-prompt open for 30 frames at 60 a second, so tests can look at the state in
  // between.
  co_await engine::RealtimeDelay(0.5);
  co_return next;
}

void TestAnalytics::CompleteEvent(int stageNo) {
  Note("CompleteEvent(" + std::to_string(stageNo) + ")");
  if (failComplete) throw engine::InvalidOperationException("analytics down");
}

void TestAds::Initialize() {
  Note("Initialize");
  if (failInitialize) throw engine::InvalidOperationException("ads down");
}

}  // namespace sdk_test
