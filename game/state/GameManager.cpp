/*
 * Holds the single state object and relays level outcomes to the scene's controller. Each relay
 * looks the controller up afresh by tag, so no pointer to it is kept across a scene change.
 * TaskComplete and GameLoose change their own field before the lookup, so that change stands even
 * when they return false.
 */
#include "game/state/GameManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/state/LevelController.h"
#include "game/state/Scenes.h"

namespace game {

namespace {
std::unique_ptr<GameManager>& Slot() {
    static std::unique_ptr<GameManager> instance;
    return instance;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& slot = Slot();
    // Created on first use; plain new is needed because the constructor is private and
    // std::make_unique could not reach it.
    if (!slot) slot.reset(new GameManager());
    return *slot;
}

void GameManager::ResetForTests() {
    // Assigns over the existing object instead of replacing it, so references obtained earlier
    // stay valid and see the initial values.
    Instance() = GameManager();
}

LevelController* GameManager::Controller(const char* operation) {
    engine::GameObject* go = engine::GameObject::FindWithTag(kControllerTag);
    LevelController* controller = go ? go->GetComponent<LevelController>() : nullptr;
    if (!controller)
        engine::Debug::LogError(std::string("GameManager.") + operation +
                                ": no level controller in this scene (an object tagged \"" +
                                kControllerTag + "\" with a LevelController component).");
    return controller;
}

bool GameManager::TaskComplete() {
    // With Objectives at 1 the check runs at 0; at 0 already, the count stays there and the check
    // still runs.
    if (Objectives >= 1) --Objectives;
    LevelController* controller = Controller("TaskComplete");
    if (!controller) return false;
    controller->OnLevelCheck(0);
    return true;
}

bool GameManager::GameLoose(int reasonIndex) {
    // The status is set before the lookup, so without a controller the first report returns false
    // and a repeat returns true.
    if (GameStatus == kLoose) {
        engine::Debug::LogWarning("Game loose being called multiple times !");
        return true;
    }
    GameStatus = kLoose;
    LevelController* controller = Controller("GameLoose");
    if (!controller) return false;
    controller->OnLevelCheck(reasonIndex);
    return true;
}

bool GameManager::PauseTimer() {
    LevelController* controller = Controller("PauseTimer");
    if (controller) controller->TimerPaused = true;
    return controller != nullptr;
}

bool GameManager::ResumeTimer() {
    LevelController* controller = Controller("ResumeTimer");
    if (controller) controller->TimerPaused = false;
    return controller != nullptr;
}

bool GameManager::SwitchPlayer(int index, bool active) {
    LevelController* controller = Controller("SwitchPlayer");
    if (controller) controller->SwitchPlayer(index, active);
    return controller != nullptr;
}

const char* SceneName(Scenes scene) {
    switch (scene) {
        case Scenes::SplashScreen:
            return "SplashScreen";
        case Scenes::MainMenu:
            return "MainMenu";
        case Scenes::LevelSelection:
            return "LevelSelection";
        case Scenes::PlayerSelection:
            return "PlayerSelection";
        case Scenes::GamePlay:
            return "GamePlay";
    }
    // Reached only by a value outside the enumeration, which gives an empty name rather than a
    // null pointer.
    return "";
}

}  // namespace game
