// Camera: looks along its object's forward (+Z) axis with a perspective or orthographic lens, and
// draws, in order of `depth`, every enabled camera's view of the renderers whose layer is in its
// culling mask. The scene's main camera is the first enabled camera on an active object tagged
// "MainCamera". Screen points are pixels from the bottom-left corner of the window (z = distance
// along the view direction, world units); the aspect ratio follows the window.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/Ray.h"

namespace engine {

enum class CameraClearFlags {
    Skybox,      // no sky box is drawn: clears to the background colour like SolidColor
    SolidColor,  // clear to the background colour
    Depth,       // keep the colours of cameras drawn before, clear depth only
    Nothing,
};

struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;  // fractions of the screen
};

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees (0..180)
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, world units [> 0]
    float nearClipPlane = 0.3f;     // world units [> 0]
    float farClipPlane = 1000.0f;   // world units [> near]
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0.0f;  // lower draws first
    uint32_t cullingMask = LayerMask::kAll;
    ViewportRect rect;

    // The main camera, or nullptr.
    static Camera* main();
    // Every enabled camera on an active object, in enabling order.
    static const std::vector<Camera*>& allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;  // width / height of the camera's part of the window

    // From world space to the camera's view space (right-handed, looking down -Z, as GL expects).
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    // Ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ScreenPointToRay(const Vector2& screenPoint) const {
        return ScreenPointToRay(Vector3(screenPoint, 0.0f));
    }
    // Pixels from the bottom-left; z = distance in front of the camera (negative = behind).
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    // The world point at screen (x, y) that lies z world units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    // 0..1 across the camera's view; z as for WorldToScreenPoint.
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
};

}  // namespace engine
