#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace engine {

Vector2 RectTransform::anchoredPosition() const {
    if (laidOut_ && !explicit_) {
        Vector3 p = transform()->localPosition();
        Vector2 local{p.x, p.y};
        if (local != lastLocal_) return local - lastAnchorRef_;
    }
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    anchoredPosition_ = p;
    if (!laidOut_) {
        explicit_ = true;
        return;
    }
    // The anchor point is known from the last pass: move the Transform at once.
    Vector3 cur = transform()->localPosition();
    lastLocal_ = lastAnchorRef_ + p;
    transform()->SetLocalPosition({lastLocal_.x, lastLocal_.y, cur.z});
    explicit_ = false;
}

void RectTransform::SetAnchorsAndPivot(Vector2 anchor) {
    anchorMin = anchorMax = pivot = anchor;
}

void RectTransform::Stretch(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

Vector2 RectTransform::Layout(const UiRect& parent) {
    Vector2 pmin = parent.min();
    Vector2 psize = parent.size();
    Vector2 aMin = pmin + psize * anchorMin;
    Vector2 aMax = pmin + psize * anchorMax;
    Vector2 size = (aMax - aMin) + sizeDelta;
    Vector2 anchorRef = aMin + (aMax - aMin) * pivot;

    Vector3 cur = transform()->localPosition();
    Vector2 local{cur.x, cur.y};
    const Transform* parentTransform = transform()->parent();
    int64_t parentId = parentTransform ? parentTransform->gameObject()->GetInstanceID() : 0;
    // Someone moved the Transform (a tween, SetPosition) or gave it a new parent: keep the
    // position it has now, measured from the new anchor point.
    bool moved = local != lastLocal_ || parentId != lastParentId_;
    if (laidOut_ && !explicit_ && moved) anchoredPosition_ = local - anchorRef;
    Vector2 target = anchorRef + anchoredPosition_;
    if (target != local) transform()->SetLocalPosition({target.x, target.y, cur.z});
    lastLocal_ = target;
    lastAnchorRef_ = anchorRef;
    lastParentId_ = parentId;
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    laidOut_ = true;
    explicit_ = false;
    return target;
}

}  // namespace engine
