// BattleBackKey: Escape (Android's back button) in the gameplay scene does what a player expects
// of "back" where they are:
//   - a panel over the game (the settings) closes first;
//   - with the pause menu open, the game resumes;
//   - in the fight, the game pauses and the pause menu opens;
//   - while placing, the level is left for level selection (the sandbox for the main menu);
//   - with a result dialog or the loading screen up, nothing: their own buttons decide.
// Space is left to the battle's speed controls.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class Tarn_GameController;

class BattleBackKey : public engine::Behaviour {
public:
    engine::Ref<Tarn_GameController> Controller;
    engine::Ref<engine::GameObject> PauseMenu;
    std::vector<engine::Ref<engine::GameObject>> Panels;   // closed by the key, first one open
    std::vector<engine::Ref<engine::GameObject>> Results;  // the key does nothing while one shows

    void OnUpdate() override;
    // What the key does, callable by the placement screen's BACK button as well.
    void Back();
};

}  // namespace game
