// The tutorial of level 1: a message panel under the instruction line with one message per step
// of the level data's Tutorial, and the GameTutorial that shows them one by one. The scene has one
// whenever level 1's data holds a tutorial; on other levels and in the sandbox it hides itself.
#include "content/GamePlayScene.h"
#include "content/MenuWidgets.h"
#include "engine/core/GameObject.h"
#include "game/frontend/Tarn_GameController.h"
#include "game/state/GameTutorial.h"

namespace game {

void BuildGamePlayTutorial(GamePlayScene& scene) {
    const LevelRecord* first =
        scene.Data ? scene.Data->Level(GameTutorial::kTutorialLevel) : nullptr;
    if (!first || first->Tutorial.empty() || !scene.Canvas) return;
    engine::Transform* root = scene.Canvas->transform();
    // Between the player's grid and the roster: the enemy army at the top stays in view.
    engine::GameObject* panel = ui::Box(root, "MsgPanel", {0, -112}, {740, 76}, ui::kDialog);
    // Under the dialogs built before it (the loading screen stays on top of everything).
    if (scene.Controller)
        if (engine::GameObject* loading = scene.Controller->Game_Elements.LoadingScreen.Get())
            panel->transform()->SetSiblingIndex(loading->transform()->GetSiblingIndex());
    auto* tutorial = engine::GameObject::Create("GameTutorial")->AddComponent<GameTutorial>();
    tutorial->MsgPanel = panel;
    int step = 1;
    for (const TutorialStep& s : first->Tutorial) {
        const std::string name = "TutorialStep" + std::to_string(step++);
        engine::GameObject* message = ui::Label(panel->transform(), name.c_str(), s.Message, 24,
                                                {{0, 0}, {720, 70}}, ui::kGold)
                                          ->gameObject();
        message->SetActive(false);
        tutorial->Instruction.emplace_back(message);
        tutorial->StepActions.push_back(s.Action);
    }
}

}  // namespace game
