#pragma once
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

// Survives scene loads and relays the application's pause, focus and quit
// notifications to three static callback chains.
class ApplicationHandler : public engine::MonoBehaviour {
 public:
  static inline engine::Event<bool> ApplicationPause;
  static inline engine::Event<bool> ApplicationFocus;
  static inline engine::Event<> ApplicationQuit;

  static void Reflect(engine::TypeBuilder<ApplicationHandler>& t) { t.Base<engine::MonoBehaviour>(); }

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
};
