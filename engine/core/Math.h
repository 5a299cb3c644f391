// Vector and rotation types of the engine: glm underneath, with the conventions the game uses.
// Axes: +X right, +Y up, +Z forward. Angles are degrees at the API, radians inside glm.
// Euler angles are applied Z, then X, then Y (roll, pitch, yaw) and read back in 0..360.
#pragma once

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // glm::quat(w, x, y, z)
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
}  // namespace Vec3

// The scalar helpers are inline: units call them every tick.
namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
// Interpolates a to b by t clamped to 0..1 (raw values: 350 -> 10 by 0.5 gives 180).
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline float Repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Triangle wave between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
}  // namespace Mathf

namespace Quat {
Quaternion Identity();
// Rotation of Euler angles in degrees, applied Z, X, Y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& e) {
    return Euler(e.x, e.y, e.z);
}
// Euler angles in degrees, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
// ToEuler(q).y to the last bit, without the cost of the other two angles (a turn about the up
// axis needs only this one).
float Yaw(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero
// forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to 0..1
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
}  // namespace Quat

namespace V3 {
float Distance(const Vector3& a, const Vector3& b);
float SqrMagnitude(const Vector3& v);
Vector3 Normalized(const Vector3& v);                       // zero stays zero
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
float Angle(const Vector3& a, const Vector3& b);  // degrees, 0..180
}  // namespace V3

}  // namespace engine
