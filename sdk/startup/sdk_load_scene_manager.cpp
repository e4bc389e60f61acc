/*
 * Drives the start-up scene with one detached coroutine that awaits each stage in turn, while
 * Update adds up the frame time that the coroutine reads near its end. Loading, consent and
 * initialisation must keep their order, since consent needs the loaded identifiers and
 * initialisation needs both the loaded list and the consent record.
 */
#include "sdk/startup/sdk_load_scene_manager.h"

#include <cmath>

#include "engine/async/delay.h"
#include "engine/core/statics.h"
#include "sdk/initializers/sdk_initialize.h"
#include "sdk/privacy/privacy_manager.h"
#include "sdk/startup/online_waiter.h"

namespace Tollovin::SDKManagement::Runtime {

SDKLoadSceneManager::SDKLoadSceneManager() : _minLoadTime(3.0f), _loadTime(0.0f) {}

void SDKLoadSceneManager::Reflect(engine::TypeBuilder<SDKLoadSceneManager>& t) {
  t.Base<engine::MonoBehaviour>()
      .State("_minLoadTime", &SDKLoadSceneManager::_minLoadTime)
      .State("_loadTime", &SDKLoadSceneManager::_loadTime);
}

void SDKLoadSceneManager::Start() { StartSequence().Forget(); }

void SDKLoadSceneManager::Update() { _loadTime += engine::Time::DeltaTime(); }

engine::Task<> SDKLoadSceneManager::StartSequence() {
  co_await OnlineWaiter::WaitOnline();
  co_await SDKInitialize::LoadInitializer();
  co_await PrivacyManager::Initialize();
  co_await SDKInitialize::InitializeSDK();

  if (!OnInitializedSDK.empty()) {
    // A callback may change the list; the pass runs what was there.
    const std::vector<std::function<void()>> callbacks = OnInitializedSDK;
    for (const auto& callback : callbacks) callback();
  }

  if (_loadTime < _minLoadTime) {
    const float remainder = _minLoadTime - _loadTime;
    // Rounds the wait to whole milliseconds: after 1.2346 s of the default 3 s, the remainder of
    // 1.7654 s becomes 1765 ms and the delay 1.765 s.
    const long milliseconds = std::lround(static_cast<double>(remainder) * 1000.0);
    co_await engine::RealtimeDelay(static_cast<double>(milliseconds) / 1000.0);
  }

  OnInitializedSDK.clear();
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().GetBuildIndex() + 1);
}

}  // namespace Tollovin::SDKManagement::Runtime
