/*
 * Keeps components in buckets by registered type and answers a type query by joining the buckets
 * whose type passes its cast test. Buckets and queries can appear in either order, so each new one
 * is matched against those already there; an empty bucket has no sample to test and notes the
 * query for its next Add. Changes advance an epoch, and a query built at an older one is filtered
 * and sorted again.
 */
#include "engine/core/object_lists.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {

namespace {
std::vector<ComponentTest>& Tests() {
  static std::vector<ComponentTest> tests;
  return tests;
}
}  // namespace

int NewComponentQuery(ComponentTest test) {
  Tests().push_back(test);
  return static_cast<int>(Tests().size() - 1);
}

bool IsComponentOf(const Component& c, int query) {
  const TypeInfo* type = c.GetTypeInfo();
  const ComponentTest test = Tests()[static_cast<std::size_t>(query)];
  // Without a registered type there is nowhere to keep an answer, so the cast runs on each call.
  if (!type) return test(c);
  auto& answers = type->componentQueries;
  const auto at = static_cast<std::size_t>(query);
  // Query ids grow as new types are asked for, so a type's answers may be shorter than the id; -1
  // marks the gaps as not yet known.
  if (at >= answers.size()) answers.resize(at + 1, -1);
  if (answers[at] < 0) answers[at] = test(c) ? 1 : 0;
  return answers[at] == 1;
}

}  // namespace detail

void ObjectLists::Add(Component& c) {
  std::unique_ptr<Bucket>& slot = buckets_[c.GetTypeInfo()];
  const bool fresh = !slot;
  if (fresh) {
    slot = std::make_unique<Bucket>();
    slot->type = c.GetTypeInfo();
  }
  Bucket& b = *slot;
  // The component remembers its index so that Remove can find it without a search.
  c.bucketSlot_ = b.members.size();
  b.members.push_back(&c);
  if (fresh) {
    for (auto& q : queries_)
      if (q) Match(b, *q, c);
  } else if (!b.unmatched.empty()) {
    for (int id : b.unmatched) Match(b, *queries_[static_cast<std::size_t>(id)], c);
    b.unmatched.clear();
  }
  Changed();
}

void ObjectLists::Remove(Component& c) {
  auto it = buckets_.find(c.GetTypeInfo());
  if (it == buckets_.end()) return;
  std::vector<Component*>& members = it->second->members;
  const std::size_t slot = c.bucketSlot_;
  // A component that is not at its remembered slot is not listed here, and removing it changes
  // nothing.
  if (slot >= members.size() || members[slot] != &c) return;
  // The last member fills the gap, which keeps removal constant in time; bucket order is free
  // because Rebuild sorts. If c is itself the last, it is assigned to its own slot and then
  // popped.
  members[slot] = members.back();
  members[slot]->bucketSlot_ = slot;
  members.pop_back();
  Changed();
}

void ObjectLists::Clear() {
  buckets_.clear();
  // Queries hold plain pointers to the buckets just freed, so these must go too; the queries
  // themselves stay and are matched again as buckets reappear.
  for (auto& q : queries_)
    if (q) q->buckets.clear();
  Changed();
}

// Takes ownership of a new query and links it to the existing buckets. Its builtEpoch of 0 is
// below the starting epoch of 1, so the first use rebuilds it even when nothing matches.
ObjectLists::Query& ObjectLists::Adopt(int id, std::unique_ptr<Query> q) {
  q->id = id;
  const auto at = static_cast<std::size_t>(id);
  if (at >= queries_.size()) queries_.resize(at + 1);
  queries_[at] = std::move(q);
  Query& query = *queries_[at];
  for (auto& [type, b] : buckets_) {
    if (b->members.empty())
      b->unmatched.push_back(id);
    else
      Match(*b, query, *b->members.front());
  }
  return query;
}

void ObjectLists::Match(Bucket& b, Query& q, const Component& sample) {
  // The bucket without a type joins every query, since one sample says nothing about its other
  // members.
  if (b.type && !detail::IsComponentOf(sample, q.id)) return;
  q.buckets.push_back(&b);
  Changed();
}

void ObjectLists::Rebuild(Query& q) {
  found_.clear();
  for (Bucket* b : q.buckets)
    for (Component* c : b->members)
      // A component of no registered type shares one list with every other
      // such component: each is asked for itself.
      if (c->GetGameObject().ActiveInHierarchy() && (b->type || detail::IsComponentOf(*c, q.id))) found_.push_back(c);
  // Each component's place in the hierarchy as a key: the rank of its
  // scene, its root's place, the places of the objects down to its own
  // (one more than the slot, so that an object's own components, marked by
  // a 0, come before its children's), then its place on the object.
  const std::vector<Scene*> scenes = world_.LoadedScenes();
  keys_.clear();
  keyStart_.clear();
  for (Component* c : found_) {
    const GameObject& go = c->GetGameObject();
    keyStart_.push_back(static_cast<std::uint32_t>(keys_.size()));
    const std::size_t begin = keys_.size();
    // The component must be in its object's own list, as nothing else ends this search.
    std::uint32_t own = 0;
    while (go.Components()[own].get() != c) ++own;
    keys_.push_back(own);
    keys_.push_back(0);
    const Transform* t = &go.GetTransform();
    // Keys are gathered from the component up to the scene, then reversed. The second component of
    // a child in slot 2, under the first root of the first scene, pushes 1, 0, 3, 0, 0 and ends as
    // 0, 0, 3, 0, 1.
    for (; t->parent_; t = t->parent_) keys_.push_back(static_cast<std::uint32_t>(t->siblingSlot_ + 1));
    keys_.push_back(static_cast<std::uint32_t>(t->siblingSlot_));
    const Scene* scene = &t->GetGameObject().GetScene();
    keys_.push_back(static_cast<std::uint32_t>(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin()));
    std::reverse(keys_.begin() + static_cast<std::ptrdiff_t>(begin), keys_.end());
  }
  // A closing entry, so that keyStart_[i + 1] ends the last key as well.
  keyStart_.push_back(static_cast<std::uint32_t>(keys_.size()));
  order_.resize(found_.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // Sorts indices rather than components, because keyStart_ runs parallel to found_ and both must
  // stay in place.
  std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return std::lexicographical_compare(keys_.begin() + keyStart_[a], keys_.begin() + keyStart_[a + 1],
                                        keys_.begin() + keyStart_[b], keys_.begin() + keyStart_[b + 1]);
  });
  ordered_.clear();
  for (std::uint32_t i : order_) ordered_.push_back(found_[i]);
  q.Fill(ordered_);
  q.builtEpoch = epoch_;
}

}  // namespace engine
