/*
 * Turns a camera's settings, its object's pose and the window size into view and projection
 * matrices, and uses them to convert points between world, viewport and screen space. The matrices
 * are built on each call, so a changed field or a resized window counts at once. OnEnable and
 * OnDisable maintain the camera list in RenderRegistry that main() and allCameras() read.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Screen.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* c : RenderRegistry::Get().cameras)
        if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return RenderRegistry::Get().cameras;
}

void Camera::OnEnable() {
    RenderRegistry::AddTo(RenderRegistry::Get().cameras, this);
}
void Camera::OnDisable() {
    RenderRegistry::RemoveFrom(RenderRegistry::Get().cameras, this);
}
// Repeats the removal done in OnDisable, so the registry keeps no pointer to a destroyed camera.
Camera::~Camera() {
    RenderRegistry::RemoveFrom(RenderRegistry::Get().cameras, this);
}

// Rounds to the nearest pixel and stays at 1 or more, which keeps aspect() from dividing by zero:
// a 1281-pixel window with rect.width 0.5 gives 641.
int Camera::pixelWidth() const {
    return std::max(1,
                    static_cast<int>(Screen::width() * std::clamp(rect.width, 0.0f, 1.0f) + 0.5f));
}

int Camera::pixelHeight() const {
    return std::max(
        1, static_cast<int>(Screen::height() * std::clamp(rect.height, 0.0f, 1.0f) + 0.5f));
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Position and rotation alone make the pose, so a scaled object does not scale the view.
    const Transform* t = transform();
    const Matrix4 camToWorld =
        glm::translate(Matrix4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    // Our view space looks down +Z; GL's looks down -Z: flip Z after the inverse pose.
    return glm::scale(Matrix4(1.0f), Vector3(1, 1, -1)) * glm::inverse(camToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f), w = h * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad;
    return glm::perspective(fov, aspect(), n, f);
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    const Vector2 local(screenPoint.x - rect.x * Screen::width(),
                        screenPoint.y - rect.y * Screen::height());
    return engine::ScreenPointToRay(local, Vector2(pixelWidth(), pixelHeight()),
                                    projectionMatrix() * worldToCameraMatrix());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    const Vector4 clip = projectionMatrix() * worldToCameraMatrix() * Vector4(worldPoint, 1.0f);
    // In perspective, w nears 0 for a point level with the eye; the substitute keeps the divisions
    // finite.
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    // Measured along forward instead of read from clip space, so it is in world units for both
    // lenses.
    const float depthAlong = glm::dot(worldPoint - transform()->position(), transform()->forward());
    return Vector3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, depthAlong);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    const Vector3 v = WorldToViewportPoint(worldPoint);
    return Vector3(rect.x * Screen::width() + v.x * pixelWidth(),
                   rect.y * Screen::height() + v.y * pixelHeight(), v.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    const Ray ray = ScreenPointToRay(screenPoint);
    const Vector3 fwd = transform()->forward();
    // Walk the ray to the plane `z` in front of the camera.
    const float along = glm::dot(ray.Direction, fwd);
    // The ray starts `start` in front of the camera, not at it. With z = 10, start = 0.3 and along
    // = 0.97 the walk is 9.7 / 0.97 = 10.
    const float start = glm::dot(ray.Origin - transform()->position(), fwd);
    if (std::abs(along) < 1e-8f) return ray.Origin;
    return ray.GetPoint((screenPoint.z - start) / along);
}

}  // namespace engine
