/*
 * Lets callers drive ad units through abstract assets, whatever implements them. The banner and
 * rectangle kinds are shown and hidden by the caller; the other two can be asked whether they are
 * ready and report back through callbacks.
 */
#pragma once
// Single ad units, each a data asset with the unit's identifiers on the two
// mobile platforms. Callbacks are parameterless; an empty one is none.
#include <functional>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/registry.h"

namespace Tollovin::SDKManagement::Runtime {

class BannarAd : public engine::ScriptableObject {
 public:
  static void Reflect(engine::TypeBuilder<BannarAd>& t) { t.Base<engine::ScriptableObject>(); }
  virtual void Initialize(std::string iOSID, std::string androidID) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;

 protected:
  BannarAd() = default;
};

class InterAd : public engine::ScriptableObject {
 public:
  static void Reflect(engine::TypeBuilder<InterAd>& t) { t.Base<engine::ScriptableObject>(); }
  virtual void Initialize(std::string iOSID, std::string androidID) = 0;
  // An implementation must test closeAction before calling it, since calling an empty
  // std::function throws std::bad_function_call. The default comes from the static type, so calls
  // through InterAd get this one whatever an override declares.
  virtual void Show(std::function<void()> closeAction = {}) = 0;
  virtual bool Ready() = 0;

 protected:
  InterAd() = default;
};

// The medium-rectangle unit.
class MRecAd : public engine::ScriptableObject {
 public:
  static void Reflect(engine::TypeBuilder<MRecAd>& t) { t.Base<engine::ScriptableObject>(); }
  virtual void Initialize(std::string iOSID, std::string androidID) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;

 protected:
  MRecAd() = default;
};

class RewardAd : public engine::ScriptableObject {
 public:
  static void Reflect(engine::TypeBuilder<RewardAd>& t) { t.Base<engine::ScriptableObject>(); }
  virtual void Initialize(std::string iOSID, std::string androidID) = 0;
  // Both callbacks have the same type, so swapped arguments still compile; the reward comes first.
  virtual void Show(std::function<void()> rewardAction, std::function<void()> closeAction = {}) = 0;
  virtual bool Ready() = 0;

 protected:
  RewardAd() = default;
};

}  // namespace Tollovin::SDKManagement::Runtime
