/*
 * Connects an adapter to the facade by appending one forwarding lambda per operation to the static
 * multicasts, which the facade's public methods then call.
 */
#include "sdk/facades/analytics_manager.h"

#include "engine/core/errors.h"
#include "engine/core/object.h"

namespace Tollovin::SDKManagement::Runtime {

// Nothing here removes or compares bindings, so binding the same adapter twice delivers each event
// to it twice.
void AnalyticsManager::SetAction(AnalyticsSDKAdapter* analyticsSDKAdapter) {
  if (!analyticsSDKAdapter)
    throw engine::NullReferenceException("Object reference not set to an instance of an object (no analytics adapter)");
  // The facade keeps the adapter for the rest of the run; a handle, so that
  // an adapter destroyed with its world fails clearly instead of being used.
  const engine::Ref<AnalyticsSDKAdapter> a(analyticsSDKAdapter);
  // The string is the lambda's own parameter, so moving from it leaves the text passed to the
  // facade intact.
  _design.Append([a](std::string name) { a->DesignEvent(std::move(name)); });
  _start.Append([a](int stageNo) { a->StartEvent(stageNo); });
  _complete.Append([a](int stageNo) { a->CompleteEvent(stageNo); });
  _failed.Append([a](int stageNo) { a->FailedEvent(stageNo); });
  // The parameter type selects the adapter's overload: a string here, a stage number in the
  // lambdas above.
  _startS.Append([a](std::string name) { a->StartEvent(std::move(name)); });
  _completeS.Append([a](std::string name) { a->CompleteEvent(std::move(name)); });
  _failedS.Append([a](std::string name) { a->FailedEvent(std::move(name)); });
  _setCustomDimension01.Append([a](std::string d) { a->SetCustomDimension01(std::move(d)); });
  _setCustomDimension02.Append([a](std::string d) { a->SetCustomDimension02(std::move(d)); });
  _setCustomDimension03.Append([a](std::string d) { a->SetCustomDimension03(std::move(d)); });
  _getRemoteConfigsValueAsString.Append(
      [a](std::string key) { return a->GetRemoteConfigsValueAsString(std::move(key)); });
  // The default value is handed to the adapter, which decides when it applies; no fallback happens
  // at this level.
  _getRemoteConfigsValueAsString2.Append([a](std::string key, std::string defaultValue) {
    return a->GetRemoteConfigsValueAsString(std::move(key), std::move(defaultValue));
  });
  _isRemoteConfigsReady.Append([a] { return a->IsRemoteConfigsReady(); });
  _getRemoteConfigsContentAsString.Append([a] { return a->GetRemoteConfigsContentAsString(); });
}

}  // namespace Tollovin::SDKManagement::Runtime
