/*
 * Builds, reads back and blends rotations, and does vector arithmetic guarded against zero lengths
 * and rounding. Rotations are composed from axis turns and taken apart through a 3x3 matrix;
 * ToEuler and Yaw share the same pitch and yaw helpers, which keeps their results equal. The
 * functions hold no state.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quaternion Quat::Identity() {
    return Quaternion(1, 0, 0, 0);
}

Quaternion Quat::AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, V3::Normalized(axis));
}

Quaternion Quat::Euler(float x, float y, float z) {
    return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}

namespace {
// Degrees in [0, 360) of an angle in radians.
float WrapDegrees(float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 after the addition above; this keeps the
    // result below 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
// R = Ry * Rx * Rz. With c = column-major glm matrix m[col][row]:
// m[2][1] = -sin(x); m[2][0] = sin(y)cos(x); m[2][2] = cos(y)cos(x);
// m[0][1] = cos(x)sin(z); m[1][1] = cos(x)cos(z).
float SinPitch(const glm::mat3& m) {
    return std::clamp(-m[2][1], -1.0f, 1.0f);
}
// True within about 0.26 degrees of straight up or down, where yaw and roll turn about the same
// axis. The negated test also counts NaN as locked.
bool GimbalLocked(float sx) {
    return !(std::fabs(sx) < 0.99999f);
}
// Yaw in radians; at gimbal lock the whole turn goes into yaw.
float YawRadians(const glm::mat3& m, float sx) {
    // At pitch 90 the first column holds cos(y - z) and -sin(y - z), so Euler(90, 30, 10) reads
    // back as yaw 20 and roll 0.
    return GimbalLocked(sx) ? std::atan2(-m[0][2], m[0][0]) : std::atan2(m[2][0], m[2][2]);
}
}  // namespace

Vector3 Quat::ToEuler(const Quaternion& qIn) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float sx = SinPitch(m);
    const float x = std::asin(sx);
    const float y = YawRadians(m, sx);
    const float z = GimbalLocked(sx) ? 0.0f : std::atan2(m[0][1], m[1][1]);
    return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

float Quat::Yaw(const Quaternion& qIn) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    return WrapDegrees(YawRadians(m, SinPitch(m)));
}

Quaternion Quat::LookRotation(const Vector3& forward, const Vector3& up) {
    if (V3::SqrMagnitude(forward) < 1e-12f) return Identity();
    Vector3 f = glm::normalize(forward);
    // up x forward is right in these axes; swapped operands would roll the result by 180 degrees.
    Vector3 r = glm::cross(up, f);
    if (V3::SqrMagnitude(r) < 1e-12f) {
        // forward parallel to up: pick any right vector perpendicular to forward
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3::right : Vec3::forward, f);
        r = glm::cross(f, glm::cross(r, f));
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Quat::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

float Quat::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quat::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.0f) return to;
    // A 90 degree gap with maxDegrees 30 gives t = 1/3; the cap at 1 prevents overshooting.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

float V3::Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
float V3::SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
Vector3 V3::Normalized(const Vector3& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vector3(0.0f);
}
Vector3 V3::Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
Vector3 V3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = glm::length(d);
    // The zero test protects the division below when maxDelta is negative.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}
float V3::Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

}  // namespace engine
