// PlacementCamera: the camera while the player places units. `startDelay` seconds after it first
// runs it glides from wherever it stands to the overview `StartPos` (6 seconds), then shows its
// joystick and hands over: the joystick ("Vertical" / "Horizontal") pans over the field, a second
// control ("Vertical 3") moves along the view, and a two-finger pinch zooms (on a desk: WASD or
// the arrows pan, Q / E move along the view, the mouse wheel pinches). A button sends the camera on
// a special flight to `Destination`, after which it glides back to the overview; from then on every
// glide to the overview takes 9 seconds. The battle start switches this component off.
//
// Player control is already live before the first glide (the joystick is merely not shown yet);
// during a glide the pan and forward inputs are ignored, but a pinch zooms in every state. All
// positions are clamped into the box axis by axis.
//
// Runs after every frame's updates, so it sees the camera where the frame left it. Cost: a few
// vector operations per frame; no allocation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class CanvasGroup;
}  // namespace engine

namespace game {

class PlacementCamera : public engine::Behaviour {
public:
    static constexpr float kMinOrthographicSize = 0.1f;
    static constexpr float kGlideBackSeconds = 9.0f;  // every glide after a special flight

    static PlacementCamera* Instance() { return instance_.Get(); }
    static void ResetInstanceForTests() { instance_.Reset(); }

    float startDelay = 1.0f;  // s before the first glide to the overview [>= 0]
    float MoveSpeed = 1.0f;   // pan rate and scale of the forward input [>= 0]
    float DampTime = 1.0f;    // smoothing of the inputs [>= 0]

    // Box of the camera position in world units.
    float xMinLimit = -1e6f, xMaxLimit = 1e6f;
    float yMinLimit = -1e6f, yMaxLimit = 1e6f;
    float zMinLimit = -1e6f, zMaxLimit = 1e6f;

    bool Initialized = true;  // clear while a glide to the overview runs
    engine::Ref<engine::Transform> StartPos;
    float TimeDelay = 0.0f;                  // s spent in the current glide to the overview
    float speedtime = 0.75f;                 // glide rate: fraction of the gap per second
    float TimeToReachStart = 6.0f;           // s a glide to the overview lasts
    engine::Ref<engine::CanvasGroup> Group;  // the on-screen joystick
    float perspectiveZoomSpeed = 0.5f;       // units per pinch pixel
    float orthoZoomSpeed = 0.5f;             // size per pinch pixel

    engine::Ref<engine::Transform> Destination;  // viewpoint of the special flight
    bool SpecialMove = false;
    float TimeDelaySpecial = 0.0f;
    float speedtimeSpecial = 0.75f;
    float TimeToReachStartSpecial = 6.0f;

    engine::Ref<engine::Transform> Self;
    float MoveX = 0.0f, MoveY = 0.0f;
    float tempMoveX = 0.0f, tempMoveY = 0.0f;
    float ForwardX = 0.0f, tempForwardX = 0.0f;
    float yVelocity = 0.0f;  // one spring state for both pan axes
    engine::Ref<engine::Camera> Cam;
    bool showjoystick = false;

    void ChangeBool() { Initialized = false; }
    void ChangeCameraToSpecial() { SpecialMove = true; }
    void ChangeCameraToSStart() { Initialized = false; }

    // Moves part of the way toward the position offset by -x along the camera's right and -y
    // along its heading on the ground, then clamps.
    void MoveCamera(float x, float y);
    // Lowers the camera by y (raises it for a negative y), then clamps its local position.
    void MoveCamera(float y);
    // Along the camera's own forward axis by frame time x x, then clamps.
    void MoveForward(float x);

    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void Glide(const engine::Transform& to, float k);
    void PlayerControl(float dt);
    void Pinch();

    static inline engine::Ref<PlacementCamera> instance_;
};

}  // namespace game
