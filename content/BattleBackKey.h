// BattleBackKey: Escape (Android's back button) in the gameplay scene does what a player expects
// of "back" where they are:
//   - a panel over the game (the settings) closes first;
//   - with the pause menu open, the game resumes;
//   - in the fight, the game pauses and the pause menu opens;
//   - while placing, the level is left for level selection (the sandbox for the main menu);
//   - with a result dialog or the loading screen up, nothing: their own buttons decide.
// Space is left to the battle's speed controls.
//
// A paused game runs held frames (input and the interface only), and Escape must resume it from
// there: the key is read by an engine service, BackKeys, which also refreshes every
// ControlVisibility in those frames. Create it before the first frame (the application does).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

class Tarn_GameController;

class BattleBackKey : public engine::Behaviour {
public:
    engine::Ref<Tarn_GameController> Controller;
    engine::Ref<engine::GameObject> PauseMenu;
    std::vector<engine::Ref<engine::GameObject>> Panels;   // closed by the key, first one open
    std::vector<engine::Ref<engine::GameObject>> Results;  // the key does nothing while one shows

    // What the key does, callable by the placement screen's BACK button as well.
    void Back();
    // The scene's live one, or nullptr.
    static BattleBackKey* Current() { return current_.Get(); }
    void OnCreate() override { current_ = this; }

private:
    static inline engine::Ref<BattleBackKey> current_;
};

// Reads Escape every frame, held frames included, for the scene's BattleBackKey, and keeps the
// controls' visibility in step in those frames.
class BackKeys final : public engine::EngineService {
public:
    int Order() const override { return 0; }  // after the input and the interface (< 0)
    void BeginFrame() override;
};

}  // namespace game
