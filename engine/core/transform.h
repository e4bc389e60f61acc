#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform_list.h"

namespace engine {

class Transform;

// Told of every change to a watched transform's world placement (position,
// rotation, scale or parent), whether made on it or on one of its ancestors.
// It should only note the change: the transform is in the middle of a walk.
class TransformWatcher {
 public:
  virtual void OnTransformChanged(Transform& watched) = 0;

 protected:
  ~TransformWatcher() = default;
};

// Position, rotation and scale in a hierarchy. Children keep sibling order,
// which is the hierarchy order every search follows.
class Transform : public Component {
 public:
  Transform* GetParent() const { return parent_; }
  // Re-parents; with worldPositionStays the world placement is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  // Throws IndexOutOfRangeException outside 0..count-1.
  Transform& GetChild(int index) const;
  const TransformList& Children() const { return children_; }
  int GetSiblingIndex() const;
  Transform& Root();

  virtual Vector3 GetLocalPosition() const { return localPosition_; }
  virtual void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Changed();
  }
  Quaternion GetLocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  Vector3 GetLocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) {
    localRotation_ = FromEuler(e);
    Changed();
  }
  Vector3 GetLocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Changed();
  }

  Vector3 GetPosition() const;
  void SetPosition(const Vector3& p);
  Quaternion GetRotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 GetEulerAngles() const { return ToEuler(GetRotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(FromEuler(e)); }
  // Accumulated scale along the hierarchy (component-wise product).
  Vector3 GetLossyScale() const;

  Matrix4 LocalToWorldMatrix() const;
  Matrix4 WorldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return GetRotation() * d; }

  Vector3 Forward() const { return GetRotation() * vec3::forward; }
  Vector3 Up() const { return GetRotation() * vec3::up; }
  Vector3 Right() const { return GetRotation() * vec3::right; }

  // Watchers hear of changes through the setters above and SetParent, so a
  // module can keep its own copy of placements without polling them. A
  // watcher leaves before its transform goes.
  void AddWatcher(TransformWatcher* watcher);
  void RemoveWatcher(TransformWatcher* watcher);

 protected:
  Vector3 localPosition_{0, 0, 0};
  // Tells the watchers on this transform and below it.
  void Changed() {
    if (watchedInSubtree_) NotifySubtree();
  }

 private:
  friend class GameObject;
  friend class World;
  friend class TransformList;
  friend class ObjectLists;
  void DetachFromParent();
  void NotifySubtree();
  // Adds delta to the watcher count of this transform and its ancestors.
  void CountWatchers(int delta);
  std::vector<TransformWatcher*> watchers_;
  // Watchers on this transform and its descendants: changes walk only the
  // branches that have some.
  int watchedInSubtree_ = 0;
  Transform* parent_ = nullptr;
  TransformList children_;
  // Where this transform sits in its parent's children or its scene's roots.
  std::size_t siblingSlot_ = 0;
  Quaternion localRotation_ = IdentityRotation();
  Vector3 localScale_{1, 1, 1};
};

// A transform laid out in its parent's rectangle. The x and y of its local
// position follow from anchors, pivot, anchored position and size; z is kept.
class RectTransform : public Transform {
 public:
  template <class B>
  static void Reflect(B& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
  }

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  // Lower-left corner relative to the lower-left anchor.
  Vector2 GetOffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  // Upper-right corner relative to the upper-right anchor.
  Vector2 GetOffsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1) - pivot); }
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);

  // The rectangle in this transform's own local space (relative to the pivot).
  Rect GetRect() const;
  // The same inside a given parent rectangle, for callers that lay out many
  // siblings and work their parent's rectangle out once.
  Rect GetRectIn(const Rect& parentRect) const;
  // Lays out the rectangle from anchors in the parent's rectangle.
  Vector3 GetLocalPosition() const override;
  void SetLocalPosition(const Vector3& p) override;
  // The four corners in world space: lower-left, upper-left, upper-right,
  // lower-right.
  void GetWorldCorners(Vector3 out[4]) const;

 private:
  Rect ParentRect() const;
};

}  // namespace engine
