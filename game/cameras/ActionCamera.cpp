/*
 * Turns to face one target under a changed time scale while the main camera is off and the
 * player's controls take no input. SetTarget begins this and starts ResetTimer, which undoes it
 * after a wait and switches the rig off last.
 */
#include "game/cameras/ActionCamera.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void ActionCamera::SetTarget(engine::Transform* target) {
    Target = target;
    if (engine::GameObject* mainCamera = MainCameraObj.Get()) mainCamera->SetActive(false);
    ToggleControls(false);
    engine::Time::timeScale = kSlowTimeScale;
    StartRoutine(ResetTimer());
}

void ActionCamera::ToggleControls(bool State) {
    engine::CanvasGroup* controls = PlayerControls.Get();
    if (!controls) return;
    // Switching off leaves alpha alone, so the controls stop responding but keep their current
    // look.
    if (State) controls->alpha = 1.0f;
    controls->interactable = State;
    controls->blocksRaycasts = State;
}

engine::Routine ActionCamera::ResetTimer() {
    co_await engine::WaitForSeconds(kReplayGameSeconds);
    if (engine::GameObject* mainCamera = MainCameraObj.Get()) mainCamera->SetActive(true);
    ToggleControls(true);
    engine::Time::timeScale = 1.0f;
    if (engine::GameObject* rig = ActionObj.Get()) rig->SetActive(false);
}

// After the frame's movement, so the view follows where the unit ended up this frame.
void ActionCamera::OnLateUpdate() {
    // Without a target the view keeps its last rotation.
    if (engine::Transform* target = Target.Get()) transform()->LookAt(*target);
}

}  // namespace game
