// The cameras of a battle scene and their on-screen controls, built in one call so every scene
// that fights a battle (the gameplay scene, the demo skirmish) gets the same rig:
//
//   "Main Camera"        the scene's main camera with PlacementCamera (on) and CameraMovement
//                        (off until the fight starts), both inside the same box;
//   "PlacementStartPos", "PlacementDestination", "BattleStartPos"   the three viewpoints;
//   "PlacementControls"  panel: pan joystick ("Horizontal" / "Vertical"), forward and back
//                        buttons ("Vertical 3"), and the two view buttons named after what they
//                        call ("ChangeCameraToSpecial", "ChangeCameraToSStart"); hidden until the
//                        placement camera shows it;
//   "BattleControls"     panel: move joystick ("Horizontal 1" / "Vertical 1"), look joystick
//                        ("Mouse X" / "Mouse Y") and zoom buttons ("Zoom"); the battle camera
//                        shows it;
//   "HUDManager"         the scene's badge list.
//
// On a desk the same axes come from the keyboard and mouse (WASD / arrows, Q / E, right-button
// drag, wheel, + / -), so the joysticks and +/- buttons show for touch input only
// (ControlVisibility). The fight button hands over with SwitchToBattleCamera.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class GameObject;
class CanvasGroup;
class Transform;
}  // namespace engine

namespace game {

class CameraMovement;
class HUDManager;
class PlacementCamera;

// Where the cameras look and how fast they move; the defaults suit a battlefield lane of 32 x 68
// units with team A at negative z.
struct GameplayCameraDesc {
    engine::Vector3 OpeningPosition{0.0f, 45.0f, -80.0f};   // where the camera stands at first
    engine::Vector3 OpeningEuler{35.0f, 0.0f, 0.0f};        // degrees
    engine::Vector3 OverviewPosition{0.0f, 30.0f, -52.0f};  // placement overview (StartPos)
    engine::Vector3 OverviewEuler{38.0f, 0.0f, 0.0f};
    engine::Vector3 SpecialPosition{34.0f, 16.0f, 0.0f};  // the special flight's viewpoint
    engine::Vector3 SpecialEuler{22.0f, -90.0f, 0.0f};
    engine::Vector3 BattlePosition{0.0f, 22.0f, -42.0f};  // battle viewpoint
    engine::Vector3 BattleEuler{32.0f, 0.0f, 0.0f};
    engine::Vector3 BoxMin{-40.0f, 4.0f, -90.0f};  // camera position box, world units
    engine::Vector3 BoxMax{40.0f, 70.0f, 60.0f};

    float PlacementMoveSpeed = 14.0f;  // units/s at a full push
    float PinchZoomSpeed = 5.0f;       // units per pinch pixel per second of frame time
    float BattleMoveSpeed = 16.0f;     // units/s
    float BattleTurnSpeed = 70.0f;     // degrees/s
    float FieldOfView = 50.0f;         // degrees
};

struct GameplayCameras {
    engine::Camera* Lens = nullptr;
    PlacementCamera* Placement = nullptr;
    CameraMovement* Battle = nullptr;
    engine::CanvasGroup* PlacementControls = nullptr;
    engine::CanvasGroup* BattleControls = nullptr;
    HUDManager* Hud = nullptr;
};

// Sorting order of the canvas the controls get when no canvas is given: above the scene's own
// panels, whose full-screen groups would otherwise take the joysticks' drags.
inline constexpr int kCameraControlsSortingOrder = 5;

// Builds the rig into the current scene. The control panels go under `canvas` (a screen-space
// canvas's transform); without one they get a canvas of their own.
GameplayCameras AddGameplayCameras(const GameplayCameraDesc& desc = {},
                                   engine::Transform* canvas = nullptr);

// The sticks and buttons of both control panels also hide while any of `covers` is shown (the
// pause menu, the settings, the result dialogs).
void HideControlsWhile(const GameplayCameras& rig, std::vector<engine::GameObject*> covers);

// The fight button's camera step: the placement camera off with its joystick hidden, the battle
// camera on (it glides to its viewpoint from where the placement camera left it).
void SwitchToBattleCamera(PlacementCamera* placement, CameraMovement* battle);

}  // namespace game
