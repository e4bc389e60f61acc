#pragma once
// Plain records offered to the rest of the application; nothing here stores
// or fills them.
#include <optional>
#include <string>

#include "engine/core/registry.h"

class SaveData {
 public:
  int progress;
  int money;
  SaveData(int progress, int money) : progress(progress), money(money) {}
};

class SystemData {
 public:
  bool IsMute;
  bool IsVibration;
  SystemData(bool isMute, bool isVibration) : IsMute(isMute), IsVibration(isVibration) {}
  SystemData(const SystemData& systemData) : IsMute(systemData.IsMute), IsVibration(systemData.IsVibration) {}
};

// The name of a scene, embeddable in scene data. The name may be absent
// (null), as a fresh holder's is.
class SceneObject {
 public:
  SceneObject() = default;
  // From a name (absent names included).
  SceneObject(std::optional<std::string> sceneName) : m_SceneName(std::move(sceneName)) {}
  SceneObject(const std::string& sceneName) : m_SceneName(sceneName) {}
  SceneObject(const char* sceneName) : m_SceneName(sceneName ? std::optional<std::string>(sceneName) : std::nullopt) {}
  // The name; an absent name reads as the empty string here, and as nullopt
  // from SceneName().
  operator std::string() const { return m_SceneName.value_or(std::string()); }
  const std::optional<std::string>& SceneName() const { return m_SceneName; }

  static void Reflect(engine::TypeBuilder<SceneObject>& t) { t.Field("m_SceneName", &SceneObject::m_SceneName); }

 private:
  std::optional<std::string> m_SceneName;
};
