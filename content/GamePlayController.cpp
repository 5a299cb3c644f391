// The level controller of the gameplay scene, configured from the level data: one entry per
// level with its objectives, time limit and reward brackets, the reasons a level is lost, the
// result stings and the scenes its buttons lead to.
#include "content/GamePlayScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frontend/Tarn_GameController.h"

namespace game {

void BuildGamePlayController(GamePlayScene& scene) {
    Tarn_GameController* c = scene.Controller;
    c->PreviousScene = Scenes::MainMenu;
    c->NextScene = Scenes::GamePlay;
    // The army is the player here: one player object without controls of its own.
    engine::GameObject* player = engine::GameObject::Create("Player");
    c->Players.push_back({player, nullptr});
    c->GameWinDelay = 2.0f;
    c->GameLooseDelay = 2.0f;
    c->ReasonBased = true;
    c->States = {{nullptr, "Time is up!"}, {nullptr, "Your army was defeated."}};
    c->SFX_Elements.LevelCompleteSFX = engine::AudioClip::Find("LevelComplete");
    c->SFX_Elements.LevelFailedSFX = engine::AudioClip::Find("LevelFailed");
    if (!scene.Data) return;
    c->PlayableLevels = scene.Data->PlayableLevels;
    for (const LevelRecord& level : scene.Data->Levels) {
        Level_Data data;
        if (level.Number == scene.LevelNumber) data.LevelObject = scene.Environment;
        for (const std::string& instruction : level.Objectives)
            data.Objectives.push_back({nullptr, instruction});
        data.isTimeBased = level.isTimeBased;
        data.Minutes = level.Minutes;
        data.Seconds = level.Seconds;
        data.GiveReward = level.GiveReward;
        data.RewardLevels = level.RewardLevels;
        c->Levels.push_back(std::move(data));
    }
}

}  // namespace game
