// RectTransform: the rectangle of a user-interface object inside its parent's rectangle.
//
// Anchors (0..1 of the parent's rectangle) say which part of the parent the object follows; the
// pivot (0..1 of its own rectangle) is the point that anchoredPosition places relative to the
// anchor reference point; sizeDelta is the size beyond the anchors' span (with both anchors equal
// it is simply the size). The layout pass writes the resulting position into the object's
// Transform, so tweens and SetPosition() on a UI object work in canvas space; when something
// moves the Transform, the rectangle adopts the new position. Units are canvas units (reference
// pixels on a scaled canvas); the y axis points up.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const UiRect&) const = default;
};

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    // Both anchors and the pivot at `anchor` (a widget pinned to a corner or an edge).
    void SetAnchorsAndPivot(Vector2 anchor);
    // Anchors spanning the parent from `min` to `max` with zero offsets (stretch).
    void Stretch(Vector2 min = {0, 0}, Vector2 max = {1, 1});

    // Rectangle in this object's own space (relative to its pivot), as of the last layout pass.
    UiRect rect() const { return rect_; }
    // Size as of the last layout pass.
    Vector2 size() const { return rect_.size(); }

    // --- layout pass (engine internal) ---
    // Places this rectangle in `parentRect` (parent space); returns the local position written.
    Vector2 Layout(const UiRect& parentRect);
    // Sets the rectangle directly (a canvas's own rectangle is the window).
    void DriveRect(const UiRect& r) {
        rect_ = r;
        sizeDelta = r.size();
    }

private:
    Vector2 anchoredPosition_{0, 0};
    Vector2 lastLocal_{0, 0};
    Vector2 lastAnchorRef_{0, 0};
    UiRect rect_{-50, -50, 100, 100};
    int64_t lastParentId_ = 0;  // instance id of the parent at the last pass (0 = none)
    bool laidOut_ = false;
    bool explicit_ =
        false;  // anchoredPosition set since the last layout: it wins over the Transform
};

}  // namespace engine
