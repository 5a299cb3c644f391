/*
 * Turns a screen pixel into a world-space ray by undoing the camera's projection at the near and
 * far depths.
 */
#include "engine/physics/Ray.h"

#include <cmath>

namespace engine {

Ray::Ray(const Vector3& origin, const Vector3& direction) : Origin(origin) {
    const float len = glm::length(direction);
    Direction = (len > 1e-12f && std::isfinite(len)) ? direction / len : Vec3::forward;
}

Ray ScreenPointToRay(const Vector2& screenPoint, const Vector2& screenSize,
                     const Matrix4& viewProjection) {
    const Matrix4 inv = glm::inverse(viewProjection);
    Vector2 ndc(0.0f);
    // Maps pixels to -1..1: x = 600 on a width of 800 gives 0.5. An empty screen leaves 0, the
    // centre.
    if (screenSize.x > 0.0f && screenSize.y > 0.0f)
        ndc = Vector2(screenPoint.x / screenSize.x * 2.0f - 1.0f,
                      screenPoint.y / screenSize.y * 2.0f - 1.0f);
    Vector4 nearH = inv * Vector4(ndc.x, ndc.y, -1.0f, 1.0f);
    Vector4 farH = inv * Vector4(ndc.x, ndc.y, 1.0f, 1.0f);
    // Under perspective the inverse leaves w other than 1, so both points need the division.
    const Vector3 nearP = Vector3(nearH) / nearH.w;
    const Vector3 farP = Vector3(farH) / farH.w;
    return Ray(nearP, farP - nearP);
}

}  // namespace engine
