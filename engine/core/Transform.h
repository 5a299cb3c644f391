// Transform: local pose (position, rotation, scale) under an optional parent, and the world pose
// derived from it. World values are computed on demand by walking up the parent chain (units are
// shallow hierarchies, so this is a few matrix products). Children keep their order.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    // --- local pose ---
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const;  // degrees, each 0..360
    void SetLocalEulerAngles(const Vector3& e);

    // --- world pose ---
    // A root's world pose is its local pose: answered here, without a call (the units and the
    // physics sync read thousands of root poses per frame); a child's walks up its parents.
    Vector3 position() const { return parent_ ? ChildPosition() : localPosition_; }
    void SetPosition(const Vector3& p);
    Quaternion rotation() const { return parent_ ? ChildRotation() : localRotation_; }
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;  // degrees, each 0..360
    void SetEulerAngles(const Vector3& e);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 lossyScale() const {
        return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    }
    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& f);

    // --- moving ---
    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up);

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Moves this object under `parent` (nullptr = a root of the scene). With worldPositionStays the
    // world pose is kept, otherwise the local pose is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr out of range
    // Child by name, or a path of names separated by '/'; nullptr when missing.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    const std::vector<Transform*>& children() const { return children_; }

    // Changes whenever this or an ancestor's pose changes; lets services spot moved objects.
    uint64_t poseVersion() const { return parent_ ? version_ + parent_->poseVersion() : version_; }

    // Changes whenever the world position of any transform may have changed (a position set, a
    // turned or scaled parent, a new parent, a destroyed object). Caches of many positions (the
    // battle registry's target search) stay valid while it stays the same.
    static uint64_t PositionEpoch() { return positionEpoch_; }

    // Watched transforms: a cache of a few thousand positions (the battle registry's units) whose
    // owners turn and animate all the time. PositionEpoch moves with every turned parent; this
    // epoch moves only when the world position of a watched transform may have changed (its own
    // position, any pose change above it, a new parent, its destruction, a part pose above it).
    // Watch and Unwatch pair up (counted); each costs a walk up the parents.
    void Watch();
    void Unwatch();
    bool IsWatched() const { return watchers_ > 0; }
    static uint64_t WatchedPositionEpoch() { return watchedEpoch_; }

    // Local pose of a part that a batch poses (the animator's rig): this transform's version
    // changes, PositionEpoch does not; the batch calls MarkPositionsMoved() once when it is done.
    // Safe from several threads at once as long as each writes its own transforms.
    void SetLocalPartPose(const Vector3& localPosition, const Quaternion& localRotation) {
        localPosition_ = localPosition;
        localRotation_ = glm::normalize(localRotation);
        ++version_;
        if (watchers_ || watchedBelow_) partMovedWatched_.store(true, std::memory_order_relaxed);
    }
    static void MarkPositionsMoved() {
        ++positionEpoch_;
        ++poseEpoch_;
        if (partMovedWatched_.exchange(false, std::memory_order_relaxed)) ++watchedEpoch_;
    }

    // Changes whenever any transform's pose may have changed: every write, and every batch of part
    // poses once MarkPositionsMoved() says it is done. A service keeping copies of many poses (the
    // physics world's colliders, before a query) skips its check while it stays the same.
    static uint64_t PoseEpoch() { return poseEpoch_; }

private:
    friend class GameObject;
    friend class EngineAccess;
    // Every pose change goes through here. `movesSelf`: this transform's own world position
    // changed; a rotation or scale change moves only its children. `changed`: false for a write
    // of the value already held (a unit's agent placing it where it stands), which moves nothing
    // watched; every other consumer still sees a write.
    void Touch(bool movesSelf, bool changed = true) {
        ++version_;
        ++poseEpoch_;
        if (movesSelf || !children_.empty()) ++positionEpoch_;
        if (changed && ((movesSelf && watchers_) || watchedBelow_)) ++watchedEpoch_;
    }
    Vector3 ChildPosition() const;
    Quaternion ChildRotation() const;
    // Watched transforms in this one's subtree, itself included.
    uint32_t WatchedInSubtree() const { return (watchers_ > 0 ? 1u : 0u) + watchedBelow_; }
    // Adds `delta` watched transforms to every ancestor's count (a subtree joining or leaving).
    void AdjustAncestors(int64_t delta);
    static inline uint64_t positionEpoch_ = 1;
    static inline uint64_t poseEpoch_ = 1;
    static inline uint64_t watchedEpoch_ = 1;
    static inline std::atomic<bool> partMovedWatched_{false};

    // The parent first, beside the local position and rotation: a root's pose read needs these
    // fields only.
    Transform* parent_ = nullptr;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1.0f};
    std::vector<Transform*> children_;
    uint64_t version_ = 1;
    // Watch() calls on this transform, and watched transforms strictly below it. (A GameObject's
    // heap block has room for these two: the object's size class does not change.)
    uint32_t watchers_ = 0;
    uint32_t watchedBelow_ = 0;
};

}  // namespace engine
