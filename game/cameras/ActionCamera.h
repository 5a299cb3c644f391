// ActionCamera: the slow-motion replay of a battle's last casualty. The battle manager shows the
// rig at the dying unit and calls SetTarget: the main camera goes off, the player's controls stay
// visible but inert, game time runs at a fifth of its speed and the camera keeps looking at the
// unit. After 0.8 seconds of game time (4 seconds of real time at that rate) everything is put
// back: main camera on, controls fully opaque and interactable, time scale 1, rig hidden.
//
// A second SetTarget during a replay retargets the camera and starts a second timer; the first
// timer to run out restores everything (hiding the rig then ends any timer still running on it).
// A target destroyed during the replay leaves the camera at its last orientation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class ActionCamera : public engine::Behaviour {
public:
    static constexpr float kSlowTimeScale = 0.2f;
    static constexpr float kReplayGameSeconds = 0.8f;

    engine::Ref<engine::Transform> Target;
    engine::Ref<engine::GameObject> MainCameraObj;
    engine::Ref<engine::CanvasGroup> PlayerControls;
    engine::Ref<engine::GameObject> ActionObj;

    void SetTarget(engine::Transform* target);
    // True: opaque, interactable and blocking input. False: inert, alpha left as it is.
    void ToggleControls(bool State);
    engine::Routine ResetTimer();

    void OnLateUpdate() override;
};

}  // namespace game
