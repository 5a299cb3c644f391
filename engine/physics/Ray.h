// A half-line in world space, and the maths that builds one through a point of the screen. The
// camera (render) owns its matrices and calls ScreenPointToRay; the placement screen then hands
// the ray to Physics::Raycast.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vector3 Origin{0.0f};
    Vector3 Direction{0.0f, 0.0f, 1.0f};  // unit length once built by the constructor

    Ray() = default;
    // A zero direction keeps +Z so that a ray is never degenerate.
    Ray(const Vector3& origin, const Vector3& direction);

    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

// Ray from the camera through a screen point. `screenPoint` is in pixels with the origin at the
// bottom-left corner and y up; `screenSize` is the viewport in pixels; `viewProjection` is
// projection * view of the camera (perspective or orthographic, OpenGL clip depth -1..1). The ray
// starts on the near plane and points through the far plane. A zero-sized screen gives a ray along
// the camera's forward.
Ray ScreenPointToRay(const Vector2& screenPoint, const Vector2& screenSize,
                     const Matrix4& viewProjection);

}  // namespace engine
