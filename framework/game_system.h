#pragma once
// The per-scene game manager and its state machine of reactive state events.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/enum_traits.h"
#include "engine/core/errors.h"
#include "engine/core/serialized_behaviour.h"
#include "engine/core/statics.h"
#include "engine/reactive/subject.h"

enum class GenericGameState : int { Start = 0, Playing = 1, Pause = 2, End = 3 };

template <>
struct engine::EnumTraits<GenericGameState> {
  static const std::vector<std::pair<GenericGameState, const char*>>& Values() {
    static const std::vector<std::pair<GenericGameState, const char*>> v = {{GenericGameState::Start, "Start"},
                                                                            {GenericGameState::Playing, "Playing"},
                                                                            {GenericGameState::Pause, "Pause"},
                                                                            {GenericGameState::End, "End"}};
    return v;
  }
};

namespace GameSystem {

template <class T>
concept EnumType = std::is_enum_v<T>;

// One state: five unit events, each firing its subscribers synchronously in
// subscription order. Created once with the state and never replaced.
class State {
 public:
  engine::Subject<engine::Unit> OnEnter;
  engine::Subject<engine::Unit> OnFixedUpdate;
  engine::Subject<engine::Unit> OnUpdate;
  engine::Subject<engine::Unit> OnLateUpdate;
  engine::Subject<engine::Unit> OnExit;
};

namespace detail {
template <class T>
std::string KeyName(T value) {
  const char* name = "";
  if constexpr (engine::HasEnumTraits<T>::value) name = engine::EnumName(value);
  return *name ? std::string(name) : std::to_string(static_cast<long long>(value));
}
}  // namespace detail

template <EnumType T>
class StateMachine {
 public:
  StateMachine() = default;
  virtual ~StateMachine() = default;
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  T GetCurrentState() const { return _current; }

  // Enters `state` without comparing with the current value and without an
  // exit event. The current value is set before the lookup, so it is set even
  // when the state is missing.
  virtual void Initialize(T state) {
    _current = state;
    Lookup(state).OnEnter.OnNext(engine::Unit{});
  }

  void AddState(T type) {
    if (_states.count(type))
      throw engine::DuplicateKeyException("An item with the same key has already been added. Key: " +
                                          detail::KeyName(type));
    _states.emplace(type, std::make_unique<State>());
  }

  void ChangeState(T state) {
    if (_current == state) return;
    Lookup(_current).OnExit.OnNext(engine::Unit{});
    _current = state;
    Lookup(state).OnEnter.OnNext(engine::Unit{});
  }

  State& GetState(T state) { return Lookup(state); }

  void Update() { Lookup(_current).OnUpdate.OnNext(engine::Unit{}); }
  void FixedUpdate() { Lookup(_current).OnFixedUpdate.OnNext(engine::Unit{}); }
  void LateUpdate() { Lookup(_current).OnLateUpdate.OnNext(engine::Unit{}); }

 protected:
  std::map<T, std::unique_ptr<State>> _states;
  T _current{};

 private:
  State& Lookup(T state) {
    auto it = _states.find(state);
    if (it == _states.end())
      throw engine::KeyNotFoundException("The given key '" + detail::KeyName(state) +
                                         "' was not present in the dictionary.");
    return *it->second;
  }
};

// The abstract per-scene game manager: builds its state machine at creation,
// enters the smallest state and forwards frame, physics-step and late-frame
// calls to the current state's events.
template <EnumType T>
class GameManager : public engine::SerializedMonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<GameManager>& t) {
    t.template Base<engine::SerializedMonoBehaviour>().StateFn("currentState", [](const GameManager& m) {
      return m._stateMachine ? detail::KeyName(m._stateMachine->GetCurrentState()) : std::string();
    });
  }

  StateMachine<T>* GetStateMachine() const { return _stateMachine.get(); }

 protected:
  GameManager() = default;

  void Awake() override { SetStateMachine(); }

  virtual void SetStateMachine() {
    _stateMachine = std::make_unique<StateMachine<T>>();
    {
      // Every value in ascending order; the listing goes when the loop ends,
      // also when AddState throws.
      std::vector<T> values;
      for (auto& [value, name] : engine::EnumTraits<T>::Values()) values.push_back(value);
      std::sort(values.begin(), values.end());
      for (T value : values) _stateMachine->AddState(value);
      if (values.empty()) return;
      _stateMachine->Initialize(values.front());
    }
  }

  void Update() override { _stateMachine->Update(); }
  void FixedUpdate() override { _stateMachine->FixedUpdate(); }
  void LateUpdate() override { _stateMachine->LateUpdate(); }

  // The scene advance: build index 0 is the start-up scene and is never
  // returned to; the last game scene wraps to build index 1.
  virtual void Clear() {
    const int b = engine::SceneManager::GetActiveScene().GetBuildIndex();
    const int n = engine::SceneManager::SceneCountInBuildSettings();
    engine::SceneManager::LoadScene(b == n - 1 ? 1 : b + 1);
  }

 private:
  std::unique_ptr<StateMachine<T>> _stateMachine;
};

}  // namespace GameSystem
