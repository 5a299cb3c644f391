/*
 * Holds the game state that outlives a scene and passes commands on to the scene's level
 * controller. The controller is looked up by tag on every call, so nothing has to be registered or
 * cleared when scenes change. TaskComplete and GameLoose change the state first and then have the
 * controller check it.
 */
#include "game/frontend/GameManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/frontend/LevelController.h"
#include "game/frontend/Scenes.h"

namespace game {

namespace {
std::unique_ptr<GameManager>& Slot() {
    // Made on the first call, so it is ready even for code that runs during static initialisation.
    static std::unique_ptr<GameManager> instance;
    return instance;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new GameManager());
    return *slot;
}

void GameManager::ResetForTests() {
    // Assigns over the existing object, so references taken earlier stay valid.
    Instance() = GameManager();
}

LevelController& GameManager::Controller(const char* operation) {
    engine::GameObject* go = engine::GameObject::FindWithTag(kControllerTag);
    LevelController* controller = go ? go->GetComponent<LevelController>() : nullptr;
    // Callers use the result unchecked: a missing controller ends in this exception, with
    // `operation` naming the call.
    if (!controller)
        throw MissingLevelController(std::string("GameManager.") + operation +
                                     ": no level controller in this scene (an object tagged \"" +
                                     kControllerTag + "\" with a LevelController component).");
    return *controller;
}

void GameManager::TaskComplete() {
    // Stops at zero and comes before the check, so finishing the last objective is reported with a
    // count of 0.
    if (Objectives >= 1) --Objectives;
    Controller("TaskComplete").OnLevelCheck(0);
}

void GameManager::GameLoose(int reasonIndex) {
    // The first loss stands: a second call neither changes the reason shown nor reaches the
    // controller.
    if (GameStatus == kLoose) {
        engine::Debug::LogWarning("Game loose being called multiple times !");
        return;
    }
    GameStatus = kLoose;
    Controller("GameLoose").OnLevelCheck(reasonIndex);
}

void GameManager::PauseTimer() {
    Controller("PauseTimer").TimerPaused = true;
}
void GameManager::ResumeTimer() {
    Controller("ResumeTimer").TimerPaused = false;
}

void GameManager::SwitchPlayer(int index, bool active) {
    Controller("SwitchPlayer").SwitchPlayer(index, active);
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
    // Reached only by a value outside the enumeration.
    return "";
}

}  // namespace game
