/*
 * Computes the next step of a camera motion: a damped value, a position swung about the world
 * origin, a blended rotation or a boxed position. Nothing is kept between calls, so the caller
 * owns SmoothDamp's velocity and must pass the same variable each time. Called every frame from
 * the point last reached, a constant factor eases out instead of moving evenly.
 */
#include "game/cameras/CameraMath.h"

#include <algorithm>
#include <cmath>

namespace game::camera_math {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float x = omega * dt;
    // Approximates exp(-x). With smoothTime equal to dt, x is 2 and e is 1 / 6.8, so one step from
    // rest leaves 3 / 6.8, about 44%, of the gap.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float delta = current - target;
    const float m = (velocity + omega * delta) * dt;
    velocity = (velocity - omega * m) * e;
    float result = target + (delta + m) * e;
    // Landing past the target would be an overshoot: stop on it instead.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

engine::Vector3 SlerpPosition(const engine::Vector3& a, const engine::Vector3& b, float t) {
    t = engine::Mathf::Clamp01(t);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const engine::Vector3 da = a / la;
    const engine::Vector3 db = b / lb;
    // Rounding can push the dot product just past 1, where acos would return NaN.
    const float cosAngle = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    const float length = la + (lb - la) * t;
    if (angle < 1e-5f) return da * length;
    engine::Vector3 dir;
    if (angle > engine::Mathf::PI - 1e-4f) {
        // Opposite directions: any axis at right angles serves; take one through the vertical
        // plane first, as a camera is seldom straight above the origin.
        engine::Vector3 axis = glm::cross(da, engine::Vec3::up);
        if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(da, engine::Vec3::right);
        axis = glm::normalize(axis);
        dir = engine::Quat::AngleAxis(angle * t * engine::Mathf::Rad2Deg, axis) * da;
    } else {
        // Nearly equal and nearly opposite directions are handled apart because this sine
        // approaches zero there.
        const float s = std::sin(angle);
        dir = da * (std::sin((1.0f - t) * angle) / s) + db * (std::sin(t * angle) / s);
    }
    return glm::normalize(dir) * length;
}

engine::Quaternion Nlerp(const engine::Quaternion& a, const engine::Quaternion& b, float t) {
    t = engine::Mathf::Clamp01(t);
    // q and -q are the same rotation; the sign flip picks the shorter arc.
    const engine::Quaternion end = glm::dot(a, b) < 0.0f ? -b : b;
    engine::Quaternion q = a * (1.0f - t) + end * t;
    const float len = glm::length(q);
    return len > 1e-8f ? q / len : end;
}

engine::Vector3 ClampToBox(const engine::Vector3& p, const Box& box) {
    // The inner max keeps std::clamp defined for swapped limits: xMin 5 with xMax 2 pins x at 5.
    return {std::clamp(p.x, box.xMin, std::max(box.xMin, box.xMax)),
            std::clamp(p.y, box.yMin, std::max(box.yMin, box.yMax)),
            std::clamp(p.z, box.zMin, std::max(box.zMin, box.zMax))};
}

}  // namespace game::camera_math
