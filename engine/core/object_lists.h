#pragma once
// Components of a type on the active objects of the loaded scenes, in
// hierarchy order, answered from lists that follow components as they are
// added and destroyed instead of from a walk over every object.
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class World;
struct TypeInfo;

namespace detail {
// A type that is asked for (a component type, one of its bases, or an
// interface that components implement), numbered once per program.
using ComponentTest = bool (*)(const Component&);
int NewComponentQuery(ComponentTest test);
template <class T>
int ComponentQueryOf() {
  static const int id = NewComponentQuery([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  return id;
}
// Whether `c` is of the asked type. The answer is kept with the component's
// registered type, so it costs a cast only once per type.
bool IsComponentOf(const Component& c, int query);
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}
template <class T>
T* ComponentAs(Component* c) {
  return IsComponentOf(*c, ComponentQueryOf<T>()) ? ComponentCast<T>(c) : nullptr;
}
}  // namespace detail

// The world's lists. Every component sits in the list of its registered
// type; a query for a type joins the lists of every registered type that is
// one. What a query answers is kept until the world's objects change (a
// component added or destroyed, an object activated or deactivated, moved in
// the hierarchy or between scenes); the first query after a change sorts
// its answer again.
class ObjectLists {
 public:
  explicit ObjectLists(World& world) : world_(world) {}
  ObjectLists(const ObjectLists&) = delete;
  ObjectLists& operator=(const ObjectLists&) = delete;

  void Add(Component& c);
  void Remove(Component& c);
  // Something that decides the answers changed.
  void Changed() { ++epoch_; }
  // Forgets every component (the world's teardown frees them unlisted).
  void Clear();

  template <class T>
  std::span<T* const> Of() {
    const int id = detail::ComponentQueryOf<T>();
    Query* q = Find(id);
    if (!q) q = &Adopt(id, std::make_unique<TypedQuery<T>>());
    if (q->builtEpoch != epoch_) Rebuild(*q);
    return static_cast<TypedQuery<T>*>(q)->view;
  }

 private:
  struct Bucket;
  struct Query {
    virtual ~Query() = default;
    virtual void Fill(std::span<Component* const> ordered) = 0;
    int id = 0;
    std::vector<Bucket*> buckets;
    std::uint64_t builtEpoch = 0;
  };
  template <class T>
  struct TypedQuery final : Query {
    void Fill(std::span<Component* const> ordered) override {
      view.clear();
      for (Component* c : ordered) view.push_back(detail::ComponentCast<T>(c));
    }
    std::vector<T*> view;
  };
  struct Bucket {
    const TypeInfo* type = nullptr;
    std::vector<Component*> members;
    // Queries made while the bucket was empty, still to be matched with
    // its type once a member shows what it is.
    std::vector<int> unmatched;
  };

  Query* Find(int id) {
    return static_cast<std::size_t>(id) < queries_.size() ? queries_[static_cast<std::size_t>(id)].get() : nullptr;
  }
  Query& Adopt(int id, std::unique_ptr<Query> q);
  void Match(Bucket& b, Query& q, const Component& sample);
  void Rebuild(Query& q);

  World& world_;
  std::unordered_map<const TypeInfo*, std::unique_ptr<Bucket>> buckets_;
  // By query id; empty where this world was never asked.
  std::vector<std::unique_ptr<Query>> queries_;
  std::uint64_t epoch_ = 1;
  // Reused by every rebuild.
  std::vector<Component*> found_;
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint32_t> keyStart_;
  std::vector<std::uint32_t> order_;
  std::vector<Component*> ordered_;
};

}  // namespace engine
