/*
 * Starts the social SDK and turns its completion callback into an awaitable task by polling a flag
 * that both sides share. The callback applies the consent mode through OptIn or OptOut, which a
 * later change of consent calls directly.
 */
#include "sdk/initializers/face_book_initializer.h"

#include <memory>

#include "engine/async/delay.h"
#include "engine/platform/ad_network_sdk.h"
#include "engine/platform/social_sdk.h"

void FaceBookInitializer::Reflect(engine::TypeBuilder<FaceBookInitializer>& t) {
  t.Base<Tollovin::SDKManagement::Runtime::SDKInitializer>().CreateAssetMenu("New FaceBookInitializer",
                                                                             "SDKUtility/Initializer/FaceBook");
}

engine::Task<> FaceBookInitializer::Initialize(bool isOptIn) {
  // Shared with the callback, which may come after this frame is gone.
  struct Call {
    bool isOptIn;
    engine::Ref<FaceBookInitializer> self;
    bool isInitialized = false;
  };
  auto call = std::make_shared<Call>(Call{isOptIn, engine::Ref<FaceBookInitializer>(this)});
  engine::SocialSdk::Initialize([call] {
    if (call->isOptIn)
      call->self->OptIn();
    else
      call->self->OptOut();
    engine::SocialSdk::LogAppActivation();
    // Set last, so that the waiting task cannot complete before the mode is applied and the
    // activation is logged.
    call->isInitialized = true;
  });
  while (!call->isInitialized) co_await engine::RealtimeDelay(0.1);
}

void FaceBookInitializer::OptIn() {
  engine::SocialSdk::SetAutomaticEventLogging(true);
  engine::SocialSdk::SetAdvertiserIdCollection(true);
  // The empty list replaces the "LDU" option that OptOut sets, so a switch back to opted in does
  // not leave it in force.
  engine::AdNetworkSdk::SetDataProcessingOptions({});
}

void FaceBookInitializer::OptOut() {
  engine::SocialSdk::SetAutomaticEventLogging(false);
  engine::SocialSdk::SetAdvertiserIdCollection(false);
  // Limited data use, with the ad network's own country and state codes.
  engine::AdNetworkSdk::SetDataProcessingOptions({"LDU"}, 1, 1000);
}
