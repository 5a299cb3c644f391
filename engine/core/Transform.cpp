/*
 * Stores each pose relative to the parent and derives world values by recursing up the parent
 * chain; world setters convert their input back to local values. Pose writes here end in Touch,
 * which advances the counters that caches compare, so a new setter must call it too. SetParent
 * keeps the child lists, the engine's root list and the watched counts in step. Those counts let a
 * pose change above a watched transform be noticed without searching the subtree.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void Transform::SetLocalPosition(const Vector3& p) {
    // Compared before the assignment. Writing the same position again still advances the version
    // and the position epoch, but not the watched epoch.
    const bool moved = !(localPosition_ == p);
    localPosition_ = p;
    Touch(true, moved);
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length, because the matrix built from a longer or shorter quaternion would not
    // be a pure rotation.
    localRotation_ = glm::normalize(q);
    Touch(false);
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch(false);
}
Vector3 Transform::localEulerAngles() const {
    return Quat::ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& e) {
    SetLocalRotation(Quat::Euler(e));
}

Matrix4 Transform::localToWorldMatrix() const {
    // T * R * S composed directly: rotation columns scaled, translation in the last column.
    glm::mat3 r = glm::mat3_cast(localRotation_);
    Matrix4 local(Vector4(r[0] * localScale_.x, 0.0f), Vector4(r[1] * localScale_.y, 0.0f),
                  Vector4(r[2] * localScale_.z, 0.0f), Vector4(localPosition_, 1.0f));
    // The parent stands on the left, so a point goes through the local matrix first. With local
    // scale 2 and position x = 5, a point at x = 1 lands at 7 in the parent's space.
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}
Matrix4 Transform::worldToLocalMatrix() const {
    // A general inverse, so non-uniform scale is undone too. It needs a non-zero scale on each
    // axis up the chain, since a singular matrix has no inverse.
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::ChildPosition() const {
    // Called only with a parent set. The parent's scale counts: under an unrotated parent at x =
    // 10 with scale 2, local x = 3 gives world x = 16.
    return Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1.0f));
}
void Transform::SetPosition(const Vector3& p) {
    const Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    const bool moved = !(localPosition_ == local);
    localPosition_ = local;
    Touch(true, moved);
}
Quaternion Transform::ChildRotation() const {
    // Scale plays no part here. Normalizing at each level keeps rounding errors from building up
    // along the chain.
    return glm::normalize(parent_->rotation() * localRotation_);
}
void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local. Under a parent turned 30 degrees about an axis, a world
    // turn of 90 about the same axis is stored as 60.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Touch(false);
}
Vector3 Transform::eulerAngles() const {
    return Quat::ToEuler(rotation());
}
void Transform::SetEulerAngles(const Vector3& e) {
    SetRotation(Quat::Euler(e));
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::right() const {
    return rotation() * Vec3::right;
}
Vector3 Transform::up() const {
    return rotation() * Vec3::up;
}
void Transform::SetForward(const Vector3& f) {
    SetRotation(Quat::LookRotation(f, Vec3::up));
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // Self turns the delta by the world rotation but does not scale it, so its length stays in
    // world units.
    SetPosition(position() + (relativeTo == Space::Self ? rotation() * delta : delta));
}
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion r = Quat::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}
void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    Quaternion r = Quat::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}
void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation is
    // left alone.
    if (V3::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}
void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& local) const {
    return rotation() * local;
}
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// Each step searches direct children only and takes the first match in child order. "arm/hand"
// looks for "arm" here, then "hand" under it; a trailing slash changes nothing, while a leading
// one asks for a child with an empty name.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // t is still this only when the path was empty, which counts as not found.
    return const_cast<Transform*>(t == this ? nullptr : t);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        const auto& list = parent_->children_;
        auto it = std::find(list.begin(), list.end(), this);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    const auto& roots = Engine::Get().Roots();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // root order is creation order
    auto& list = parent_->children_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the index means the final place: among 4 siblings, 9 becomes
    // 3, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::Watch() {
    // Ancestors count watched transforms, not Watch() calls, so only the first call reaches them.
    if (watchers_++ == 0) AdjustAncestors(1);
    ++watchedEpoch_;
}

void Transform::Unwatch() {
    // An unmatched call is ignored; the unsigned counter would otherwise wrap round.
    if (watchers_ == 0) return;
    if (--watchers_ == 0) AdjustAncestors(-1);
    ++watchedEpoch_;
}

void Transform::AdjustAncestors(int64_t delta) {
    if (delta == 0) return;
    // Starts at the parent because the count covers only what lies strictly below. The signed
    // detour lets a negative delta subtract from the unsigned count.
    for (Transform* p = parent_; p; p = p->parent_)
        p->watchedBelow_ = static_cast<uint32_t>(static_cast<int64_t>(p->watchedBelow_) + delta);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make every walk up the parents endless.
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("Transform.SetParent: \"" + gameObject()->name +
                        "\" cannot become a child of itself or of its own descendant");
        return;
    }
    // Read before relinking, because these walk through the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    Engine& engine = Engine::Get();
    // Searched from the back: a new object is made a root and then parented at once, so it is the
    // last root. A whole-list scan here made building an army quadratic in its size.
    auto eraseLast = [](auto& list, auto* item) {
        auto it = std::find(list.rbegin(), list.rend(), item);
        // base() of a reverse iterator points one past its element, so the next one's base is the
        // match itself.
        if (it != list.rend()) list.erase(std::next(it).base());
    };
    if (parent_)
        eraseLast(parent_->children_, this);
    else
        eraseLast(engine.roots_, gameObject());
    const int64_t watched = WatchedInSubtree();
    // The count leaves through the old parent and joins through the new one, so these calls must
    // stand on either side of the assignment.
    AdjustAncestors(-watched);
    parent_ = newParent;
    AdjustAncestors(watched);
    if (parent_)
        parent_->children_.push_back(this);
    else
        engine.roots_.push_back(gameObject());

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        // World scale 6 under a parent scale of 2 gives local 3; a parent scale near zero leaves
        // the value undivided.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)};
    }
    // Also covers the scale written directly above, and the case where only the parent changed.
    Touch(true);
    // A root counts as having an active parent. This comes last, so the active state is worked out
    // with the new links and pose in place.
    gameObject()->RefreshActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy()
                                                   : true);
}

}  // namespace engine
