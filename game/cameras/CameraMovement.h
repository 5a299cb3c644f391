// CameraMovement: the battle camera. The battle start switches it on; it first glides to the
// battle viewpoint `StartPos` for 1.5 seconds with the on-screen controls shown but inert, then the
// player flies it: "Vertical 1" / "Horizontal 1" move it forward and sideways in its own frame,
// "Mouse X" / "Mouse Y" turn it (yaw about the world vertical, pitch about its own horizontal
// axis). Each input is smoothed by closing `DampTime` x dt of the gap per frame, and the position
// stays inside the box, axis by axis.
//
// Zoom: the wheel and a two-finger pinch (the input turns a wheel notch into a pinch) and the
// "Zoom" axis (+ / - keys, the on-screen +/- buttons) move the camera along its view.
//
// Following: Follow(target) keeps a unit in the middle of the view at `FollowDistance`, looking
// the way the player last turned the camera; the look inputs orbit around it, zoom changes the
// distance, and a push on the move inputs hands the camera back to the player. It ends when the
// target is destroyed or StopFollowing() is called. The camera only reads the target's position.
//
// Two shake channels jitter the camera around its resting position while their flag is set and
// put it back exactly where it rests when their time runs out. The requests CameraShake() and
// CameraShakeMelee() that weapons and explosions send start nothing: a channel runs only when the
// camera's configuration sets its flag. The jitter is taken out again at the start of the next
// frame, so glides and flying move the resting position and never inherit the jitter.
//
// Cost: a few vector operations per frame; no allocation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class CameraMovement : public engine::Behaviour {
public:
    static constexpr float kOpeningGlideSeconds = 1.5f;
    static constexpr float kOpeningGlideRate = 2.0f;  // fraction of the gap per second

    static CameraMovement* Instance() { return instance_.Get(); }
    static void ResetInstanceForTests() { instance_.Reset(); }

    float MoveSpeed = 1.0f;            // units/s at a full push [>= 0]
    float RotateSpeed = 1.0f;          // degrees/s at a full push [>= 0]
    float DampTime = 3.0f;             // share of the gap to the raw input closed per second [>= 0]
    float ZoomSpeed = 14.0f;           // units/s along the view at a full push of "Zoom" [>= 0]
    float PinchUnitsPerPixel = 0.05f;  // units along the view per pixel the fingers spread

    // Following.
    float FollowDistance = 14.0f;  // from the camera to the followed unit, units
    float MinFollowDistance = 4.0f, MaxFollowDistance = 45.0f;
    float FollowHeight = 1.0f;  // the point looked at sits this far above the unit's feet
    float FollowRate = 5.0f;    // share of the gap to the follow position closed per second

    float MoveX = 0.0f, MoveY = 0.0f, LookX = 0.0f, LookY = 0.0f;
    float tempMoveX = 0.0f, tempMoveY = 0.0f, tempLookX = 0.0f, tempLookY = 0.0f;

    // World box of the camera position.
    float xMinLimit = -1e6f, xMaxLimit = 1e6f;
    float yMinLimit = -1e6f, yMaxLimit = 1e6f;
    float zMinLimit = -1e6f, zMaxLimit = 1e6f;

    // Second shake channel (heavy melee blows).
    bool shaketrueMelee = false;
    float shakeDurationMelee = 0.0f;   // s left [>= 0]
    float shakeAmountMelee = 0.7f;     // radius of the jitter, units
    float decreaseFactorMelee = 1.0f;  // how fast the time runs out
    // First shake channel (explosions).
    bool shaketrue = false;
    float shakeDuration = 0.0f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;

    engine::Ref<engine::Transform> Self;
    bool Initialized = false;  // the opening glide is over
    engine::Ref<engine::Transform> StartPos;
    engine::Ref<engine::CanvasGroup> Group;
    engine::Vector3 originalPos{0.0f};  // resting local position (centre of the shake)
    float TimeDelay = 0.0f;             // s spent in the opening glide

    // Requests from heavy blows and explosions; they change nothing.
    void CameraShake() {}
    void CameraShakeMelee() {}

    // Follows `target` from now on (nullptr stops); the camera leaves its opening glide.
    void Follow(engine::Transform* target);
    void StopFollowing() { Follow(nullptr); }
    engine::Transform* Followed() const { return followed_.Get(); }

    // x forward, y sideways, scaled by the frame time; then clamped into the box.
    void MoveCamera(float x, float y);
    // x yaw and y pitch in degrees per second (y up pitches up), scaled by the frame time.
    void RotateCamera(float x, float y);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    // Units along the view the zoom inputs ask for this frame (positive = closer).
    float ZoomInput() const;
    // Turns with the look inputs and moves toward the follow position, inside the box.
    void FollowFrame(const engine::Transform& target, float zoom);

    // One channel's frame: jitter while time is left, else rest and switch off.
    void Shake(bool& on, float& duration, float amount, float decrease);

    static inline engine::Ref<CameraMovement> instance_;
    engine::Ref<engine::Transform> followed_;
    engine::Vector3 jittered_{0.0f};  // local position at the end of a jittered frame
    bool jitterOn_ = false;
};

}  // namespace game
