// Small interpolation helpers shared by the battle and placement cameras. Every factor is clamped
// to 0..1, so a long frame lands on the target instead of overshooting it.
#pragma once

#include "engine/core/Math.h"

namespace game::camera_math {

// Critically damped spring toward `target` (Game Programming Gems 4, "Critically Damped Ease-In/
// Ease-Out Smoothing"): never overshoots, and `velocity` carries the state from call to call.
// smoothTime is in seconds (clamped to at least 0.0001), dt the step.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// Positions interpolated as directions seen from the world origin (by angle) with their lengths
// interpolated linearly; a zero vector on either side falls back to a straight line.
engine::Vector3 SlerpPosition(const engine::Vector3& a, const engine::Vector3& b, float t);

// Normalised linear interpolation of rotations along the shorter way round.
engine::Quaternion Nlerp(const engine::Quaternion& a, const engine::Quaternion& b, float t);

// A box for the camera position in world units; each axis is clamped on its own, so a push past
// one face still moves the camera along the others.
struct Box {
    float xMin = -1e9f, xMax = 1e9f;
    float yMin = -1e9f, yMax = 1e9f;
    float zMin = -1e9f, zMax = 1e9f;
};
engine::Vector3 ClampToBox(const engine::Vector3& p, const Box& box);

}  // namespace game::camera_math
