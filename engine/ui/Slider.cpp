/*
 * Keeps a number inside its range and turns finger positions into it. Setters and pointer events
 * both end in Set, which validates, stores, moves the fill and handle anchors, and then tells
 * listeners if asked. Changing a bound or the rounding sends the current value down the same path,
 * so it stays legal and a resulting change is announced.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Slider::Validate(float v) const {
    if (!std::isfinite(v)) v = min_;
    // Sorting the bounds lets minValue lie above maxValue. Rounding after the clamp cannot leave
    // the range, because the setters keep both bounds whole while whole_ is set.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Validate(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, since a moved bound shifts its place along the track.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    min_ = whole_ ? std::round(v) : v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    max_ = whole_ ? std::round(v) : v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    if (whole_) {
        min_ = std::round(min_);
        max_ = std::round(max_);
    }
    Set(value_, true);
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A reversed range works: min 10, max 0, value 4 gives -6 / -10 =
    // 0.6.
    if (min_ == max_) return 0.0f;
    return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(min_ + (max_ - min_) * Mathf::Clamp01(t));
}

void Slider::FollowPointer(const PointerEventData& e) {
    if (!IsInteractable()) return;
    // The area the handle travels over.
    GameObject* area = gameObject();
    if (RectTransform* h = handleRect.Get(); h && h->transform()->parent())
        area = h->transform()->parent()->gameObject();
    else if (RectTransform* f = fillRect.Get(); f && f->transform()->parent())
        area = f->transform()->parent()->gameObject();
    UiSystem& ui = UiSystem::Get();
    const UiNode* node = ui.NodeOf(area);
    Vector2 local;
    if (!node || !ui.ScreenToLocal(area, e.Position, local)) return;
    const UiRect& r = node->Local;
    bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    float span = horizontal ? r.width : r.height;
    if (span <= 0.0f) return;
    // A finger 50 units into a 200-unit area gives 0.25, which RightToLeft turns into 0.75.
    float t = horizontal ? (local.x - r.x) / span : (local.y - r.y) / span;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0
                                                                                               : 1;
    if (RectTransform* f = fillRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        if (reverse)
            mn[axis] = 1.0f - t;
        else
            mx[axis] = t;
        f->anchorMin = mn;
        f->anchorMax = mx;
    }
    if (RectTransform* h = handleRect.Get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float at = reverse ? 1.0f - t : t;
        // Equal anchors pin the handle to one point along the axis, while it still spans the other
        // axis.
        mn[axis] = mx[axis] = at;
        h->anchorMin = mn;
        h->anchorMax = mx;
    }
}

}  // namespace engine
