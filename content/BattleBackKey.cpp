/*
 * Turns an Escape press into at most one step back: the first state that applies, tested in a
 * fixed order, decides and ends the call.
 */
#include "content/BattleBackKey.h"

#include "content/ControlVisibility.h"
#include "engine/input/Input.h"
#include "game/frontend/Tarn_GameController.h"
#include "game/state/GameManager.h"

namespace game {

namespace {

bool Shown(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
}

}  // namespace

void BackKeys::BeginFrame() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
        if (BattleBackKey* key = BattleBackKey::Current()) key->Back();
    // Comes after the key, so controls that depend on what it just opened or closed follow in the
    // same frame.
    ControlVisibility::RefreshAll();
}

void BattleBackKey::Back() {
    Tarn_GameController* controller = Controller.Get();
    if (!controller) return;
    if (Shown(controller->Game_Elements.LoadingScreen)) return;
    for (const auto& panel : Panels)
        if (Shown(panel)) {
            panel->SetActive(false);
            return;
        }
    if (Shown(PauseMenu)) {
        PauseMenu->SetActive(false);
        controller->ResumeGame();
        return;
    }
    // Tested after the panels and the pause menu, so those can still be closed while a result
    // shows.
    for (const auto& result : Results)
        if (Shown(result)) return;
    if (GameManager::Instance().BattleStarted) {
        if (PauseMenu) PauseMenu->SetActive(true);
        controller->PauseGame();
        return;
    }
    controller->LeaveLevel();
}

}  // namespace game
