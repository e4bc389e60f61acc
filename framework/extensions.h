#pragma once
// Small helpers, each taking first the object it extends.
#include <cstdint>
#include <functional>
#include <ranges>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/core/errors.h"
#include "engine/core/game_object.h"
#include "engine/core/statics.h"

struct Extensions {
  // Waits `delay` seconds of scaled time on the host, then runs `action` once.
  static void ExecWithDelay(engine::MonoBehaviour& host, float delay, std::function<void()> action);
  // Runs `action` at the next frame.
  static void ExecNextFrame(engine::MonoBehaviour& host, std::function<void()> action);
  // Runs `action` at once (inside this call), then after every `interval`
  // seconds of scaled time until stopped through the handle or by the host.
  // An absent action only waits.
  static engine::RoutineHandle ExecWithInterval(engine::MonoBehaviour& host, float interval,
                                                std::function<void()> action);

  // A sibling copy with the same local position, rotation and scale.
  static engine::GameObject& Clone(engine::GameObject& obj);
  static engine::GameObject& GetChild(engine::GameObject& obj, int index);
  static void SetX(engine::Transform& t, float x);
  static void SetY(engine::Transform& t, float y);

  // Inward distances from the anchors: positive values shrink the rectangle.
  static void SetLeft(engine::RectTransform& rt, float left);
  static void SetRight(engine::RectTransform& rt, float right);
  static void SetTop(engine::RectTransform& rt, float top);
  static void SetBottom(engine::RectTransform& rt, float bottom);
  static void SetOffsets(engine::RectTransform& rt, float left, float top, float bottom, float right);

  // Bit (layer mod 32) of the mask.
  static bool Contains(std::int32_t mask, int layer) {
    return (static_cast<std::uint32_t>(mask) >> (static_cast<unsigned>(layer) & 31u)) & 1u;
  }
  static engine::Vector2 GetTopDownVector(const engine::Vector3& v) { return {v.x, v.z}; }
  static int GetRandom(int n) { return engine::Random::Range(0, n); }
  static int ToZero(int& value) { return value = 0; }

  template <class List>
  static auto& GetFirst(List& list) {
    return At(list, 0);
  }
  template <class List>
  static auto& GetLast(List& list) {
    return At(list, static_cast<long long>(std::size(list)) - 1);
  }
  template <class List>
  static auto& GetRandomOne(List& list) {
    return At(list, engine::Random::Range(0, static_cast<int>(std::size(list))));
  }
  template <class List>
  static bool IsEmpty(const List& list) {
    return std::size(list) == 0;
  }
  // Fisher-Yates from the end: n - 1 draws, largest range first.
  template <class List>
  static void Shuffle(List& list) {
    for (int i = static_cast<int>(std::size(list)) - 1; i >= 1; --i) {
      const int j = engine::Random::Range(0, i + 1);
      // By value, so proxy references (vector<bool>) are read before writing.
      std::ranges::range_value_t<List> atI = list[static_cast<std::size_t>(i)];
      std::ranges::range_value_t<List> atJ = list[static_cast<std::size_t>(j)];
      list[static_cast<std::size_t>(i)] = atJ;
      list[static_cast<std::size_t>(j)] = atI;
    }
  }

 private:
  template <class List>
  static auto& At(List& list, long long index) {
    if (index < 0 || index >= static_cast<long long>(std::size(list)))
      throw engine::IndexOutOfRangeException(
          "Index was out of range. Must be non-negative and less than the size of "
          "the collection. (Parameter 'index')");
    return list[static_cast<std::size_t>(index)];
  }
};
