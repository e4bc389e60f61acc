/*
 * Forwards the pause, focus and quit messages of a component to static events, so listeners can
 * subscribe without an instance; an event without listeners is not raised.
 */
#include "framework/application_handler.h"

#include "engine/core/statics.h"

void ApplicationHandler::Awake() { engine::DontDestroyOnLoad(GetGameObject()); }

void ApplicationHandler::OnApplicationPause(bool paused) {
  if (ApplicationPause.ListenerCount() > 0) ApplicationPause.Invoke(paused);
}

void ApplicationHandler::OnApplicationFocus(bool focused) {
  if (ApplicationFocus.ListenerCount() > 0) ApplicationFocus.Invoke(focused);
}

void ApplicationHandler::OnApplicationQuit() {
  if (ApplicationQuit.ListenerCount() > 0) ApplicationQuit.Invoke();
}
