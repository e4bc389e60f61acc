/*
 * Keeps the transform hierarchy and derives world placement from it on demand: nothing in world
 * space is cached, so each query climbs the parents. Sibling lists hold a null where an entry was
 * removed, and a transform remembers its own slot, so removal needs no search. SetParent and the
 * local setters report through Changed, which descends only into branches with a non-zero watcher
 * count; re-parenting therefore has to carry that count from the old ancestors to the new. Rect
 * transforms work out x and y from anchors and the parent's rectangle instead of storing them.
 */
#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {

Transform& Transform::GetChild(int index) const {
  // Negative values must be caught before the cast to size_t, and At does no bounds check of its
  // own.
  if (index < 0 || index >= GetChildCount())
    throw IndexOutOfRangeException("child index " + std::to_string(index) + " is outside 0.." +
                                   std::to_string(GetChildCount() - 1) + " of '" + GetGameObject().GetName() + "'");
  return *children_.At(static_cast<std::size_t>(index));
}

int Transform::GetSiblingIndex() const {
  const TransformList& list = parent_ ? parent_->children_ : GetGameObject().GetScene().Roots();
  const std::size_t index = list.IndexOf(this);
  return index == SIZE_MAX ? -1 : static_cast<int>(index);
}

void TransformList::Add(Transform* t) {
  t->siblingSlot_ = slots_.size();
  slots_.push_back(t);
}

void TransformList::Remove(Transform* t) {
  const std::size_t slot = t->siblingSlot_;
  // A removed transform keeps its old slot number, so the pointer comparison is what tells a
  // member from a stranger. Removing twice does nothing.
  if (slot >= slots_.size() || slots_[slot] != t) return;
  if (slot + 1 == slots_.size()) {
    slots_.pop_back();
    // Trailing empty slots go with it, so a list emptied from the back
    // keeps no holes.
    while (!slots_.empty() && !slots_.back()) {
      slots_.pop_back();
      --holes_;
    }
  } else {
    slots_[slot] = nullptr;
    ++holes_;
  }
  // Four slots with two holes stay as they are (4 > 4 is false); five with three are closed up (6
  // > 5).
  if (holes_ * 2 > slots_.size()) Compact();
}

Transform* TransformList::At(std::size_t index) const {
  if (holes_) Compact();
  return slots_[index];
}

std::size_t TransformList::IndexOf(const Transform* t) const {
  if (t->siblingSlot_ >= slots_.size() || slots_[t->siblingSlot_] != t) return SIZE_MAX;
  if (holes_) Compact();
  // Read only after compaction, which rewrites it: with slots A, null, B the answer for B is 1,
  // not 2.
  return t->siblingSlot_;
}

void TransformList::Compact() const {
  std::size_t kept = 0;
  for (Transform* t : slots_)
    if (t) {
      t->siblingSlot_ = kept;
      slots_[kept++] = t;
    }
  slots_.resize(kept);
  holes_ = 0;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::AddWatcher(TransformWatcher* watcher) {
  watchers_.push_back(watcher);
  CountWatchers(1);
}

void Transform::RemoveWatcher(TransformWatcher* watcher) {
  auto it = std::find(watchers_.begin(), watchers_.end(), watcher);
  if (it == watchers_.end()) return;
  watchers_.erase(it);
  CountWatchers(-1);
}

void Transform::CountWatchers(int delta) {
  for (Transform* t = this; t; t = t->parent_) t->watchedInSubtree_ += delta;
}

void Transform::NotifySubtree() {
  // Watchers here are told before those below. The loop runs over the live vector, so a callback
  // must not add or remove watchers on this transform.
  for (TransformWatcher* w : watchers_) w->OnTransformChanged(*this);
  for (Transform* child : children_)
    if (child->watchedInSubtree_) child->NotifySubtree();
}

// Leaves the transform in no sibling list, so the caller has to put it into one. The subtree's
// whole watcher count is taken off the old ancestors while parent_ still leads to them.
void Transform::DetachFromParent() {
  if (parent_) {
    parent_->children_.Remove(this);
    if (watchedInSubtree_) parent_->CountWatchers(-watchedInSubtree_);
    parent_ = nullptr;
  } else {
    GetGameObject().GetScene().RemoveRoot(this);
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Starts at the new parent itself, so a transform is also refused as its own parent, and nothing
  // has been modified when this throws.
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this)
      throw InvalidOperationException("cannot parent '" + GetGameObject().GetName() + "' under its own child");
  GameObject& go = GetGameObject();
  const bool wasActive = go.ActiveInHierarchy();
  // World values depend on the old parent chain, so they are read before the detach.
  const Vector3 worldPos = GetPosition();
  const Quaternion worldRot = GetRotation();
  const Vector3 worldScale = GetLossyScale();
  DetachFromParent();
  if (parent) {
    parent_ = parent;
    parent->children_.Add(this);
    if (watchedInSubtree_) parent->CountWatchers(watchedInSubtree_);
    // The moved objects belong to the scene of their new root.
    go.MoveToScene(parent->GetGameObject().GetScene());
  } else {
    go.GetScene().AddRoot(this);
  }
  if (worldPositionStays) {
    SetRotation(worldRot);
    SetPosition(worldPos);
    const Vector3 parentScale = parent ? parent->GetLossyScale() : Vector3(1);
    Vector3 s = worldScale;
    // Inverts GetLossyScale per axis: world 2 under a parent scale of 4 gives local 0.5. Under a
    // zero axis no local value could restore the world scale, so the division is skipped.
    for (int i = 0; i < 3; ++i) s[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : worldScale[i];
    SetLocalScale(s);
  }
  Changed();
  go.GetWorld().HierarchyChanged();
  const bool nowActive = go.ActiveInHierarchy();
  if (wasActive != nowActive) go.GetWorld().OnHierarchyActivation(go, nowActive);
}

Matrix4 Transform::LocalToWorldMatrix() const {
  // Scale applies first, then rotation, then translation. GetLocalPosition is virtual, which is
  // how a rect transform's layout enters the matrix.
  Matrix4 local = glm::translate(Matrix4(1), GetLocalPosition()) * glm::mat4_cast(localRotation_) *
                  glm::scale(Matrix4(1), localScale_);
  return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Matrix4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorldMatrix() * Vector4(p, 1)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(WorldToLocalMatrix() * Vector4(p, 1));
}

Vector3 Transform::GetPosition() const {
  return parent_ ? parent_->TransformPoint(GetLocalPosition()) : GetLocalPosition();
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::GetRotation() const {
  return parent_ ? glm::normalize(parent_->GetRotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->GetRotation()) * q : q);
}

Vector3 Transform::GetLossyScale() const { return parent_ ? parent_->GetLossyScale() * localScale_ : localScale_; }

// Moves the lower-left corner and holds the upper-right, as the two offsets differ by exactly
// sizeDelta. With offsetMax (50, 50), v (-30, -50) and a centred pivot, the size becomes (80, 100)
// and the anchored position (10, 0).
void RectTransform::SetOffsetMin(const Vector2& v) {
  const Vector2 offsetMax = GetOffsetMax();
  const Vector2 size = offsetMax - v;  // width/height relative to the anchor span
  sizeDelta = size;
  anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  const Vector2 offsetMin = GetOffsetMin();
  sizeDelta = v - offsetMin;
  anchoredPosition = offsetMin + sizeDelta * pivot;
}

Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<RectTransform*>(GetParent())) return p->GetRect();
  return {};
}

Rect RectTransform::GetRect() const { return GetRectIn(ParentRect()); }

Rect RectTransform::GetRectIn(const Rect& pr) const {
  // Anchors 0 to 1 in a 200 x 100 parent span all of it; a sizeDelta of (-20, -20) then leaves 180
  // x 80, starting at (-90, -40) for a centred pivot.
  const Vector2 span = pr.size() * (anchorMax - anchorMin);
  const Vector2 size = span + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector3 RectTransform::GetLocalPosition() const {
  const Rect pr = ParentRect();
  const Vector2 aMin = pr.min() + pr.size() * anchorMin;
  const Vector2 aMax = pr.min() + pr.size() * anchorMax;
  const Vector2 p = aMin + (aMax - aMin) * pivot + anchoredPosition;
  return {p.x, p.y, localPosition_.z};
}

void RectTransform::SetLocalPosition(const Vector3& p) {
  const Vector3 cur = GetLocalPosition();
  // The anchored position enters the layout as a plain sum, so adding the difference reaches p
  // without touching anchors or size.
  anchoredPosition += Vector2(p.x - cur.x, p.y - cur.y);
  localPosition_.z = p.z;
  Changed();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  const Rect r = GetRect();
  out[0] = TransformPoint({r.xMin(), r.yMin(), 0});
  out[1] = TransformPoint({r.xMin(), r.yMax(), 0});
  out[2] = TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = TransformPoint({r.xMax(), r.yMin(), 0});
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto* t : Roots()) out.push_back(&t->GetGameObject());
  return out;
}

}  // namespace engine
