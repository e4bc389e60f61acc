#pragma once
#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"

namespace engine {

class Canvas;
class Graphic;

// Puts objects in hierarchy order (loaded scenes in order, each scene's
// roots, then depth first in sibling order: the order every search follows)
// without walking the hierarchy: each object's place is its path of indices
// from its scene, and the siblings of a parent are numbered once per sorter,
// so sorting k objects costs their depth and the siblings along their paths.
//
// A sorter is meant for one sort: it does not see later changes.
class HierarchyOrder {
 public:
  explicit HierarchyOrder(World& world);

  // Sorts `items` by the place of `transformOf(item)`; equal places keep
  // their order.
  template <class T, class F>
  void Sort(std::vector<T>& items, F&& transformOf);

 private:
  // Appends the path of `t` to paths_ and returns where it starts.
  std::size_t AppendPath(const Transform& t);
  int IndexOf(const Transform& t);
  bool PathLess(std::size_t a, std::size_t b) const;

  World& world_;
  // Asked for at the first path: a sort of one item needs none.
  std::vector<Scene*> scenes_;
  std::unordered_map<const Transform*, int> index_;
  // Paths one after another, each led by its length.
  std::vector<int> paths_;
};

template <class T, class F>
void HierarchyOrder::Sort(std::vector<T>& items, F&& transformOf) {
  if (items.size() < 2) return;
  struct Entry {
    std::size_t path;
    std::size_t item;
  };
  std::vector<Entry> entries;
  entries.reserve(items.size());
  paths_.clear();
  for (std::size_t i = 0; i < items.size(); ++i) entries.push_back({AppendPath(transformOf(items[i])), i});
  std::stable_sort(entries.begin(), entries.end(),
                   [this](const Entry& a, const Entry& b) { return PathLess(a.path, b.path); });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (const Entry& e : entries) sorted.push_back(std::move(items[e.item]));
  items = std::move(sorted);
}

// The UI's part of the render step (order 500, before render draws): places
// root canvases, then rebuilds the graphics queued for it (see Graphic).
// When a backend draws, it also adds every shown graphic of every root
// canvas to the draw list.
//
// Canvases and graphics enter its lists when they are enabled and leave them
// when disabled, so a frame visits the live ones and rebuilds the queued
// ones without searching the world.
class CanvasUpdate : public WorldModule, public DrawSource {
 public:
  static constexpr int kOrder = 500;
  explicit CanvasUpdate(World& world) : world_(world) {}

  void OnRender() override;
  void FillDrawList(DrawList& list) override;
  void OnShutdown() override;
  Material& DefaultMaterial();

  // The live root canvases in hierarchy order.
  std::vector<Canvas*> RootCanvases();
  // Graphics waiting for a rebuild (tests and benchmarks).
  std::size_t QueuedCount() const { return queue_.size(); }

 private:
  friend class Canvas;
  friend class Graphic;
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddGraphic(Graphic& graphic);
  void RemoveGraphic(Graphic& graphic);
  void Queue(Graphic& graphic);

  World& world_;
  Material* defaultMaterial_ = nullptr;
  std::vector<Canvas*> canvases_;
  std::vector<Graphic*> graphics_;
  std::vector<Ref<Graphic>> queue_;
  // The queue being rebuilt; kept to reuse its room.
  std::vector<Ref<Graphic>> rebuilding_;
};

}  // namespace engine
