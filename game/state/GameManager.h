// GameManager: the process-wide game state. It outlives scene changes and holds what the screens
// hand each other (chosen level, sandbox flag, the unit type chosen for placement, the battle
// flags) and the level's outcome state, and it forwards outcome reports to the level controller
// of the gameplay scene.
//
// The operations that reach the level controller find it on the scene object tagged
// "GameController". In a scene without one (the main menu's background fight) they make their own
// field changes, log an error and return false; the caller then skips its remaining steps
// (`if (!GameManager::Instance().TaskComplete()) return;`). A failed report therefore ends only
// the step that made it, never the hook or death tick around it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"

namespace game {

class CharacterMeta;
class LevelController;

// One unit the player placed: which grid (0 = team A, 1 = team B in the sandbox), which cell (its
// child index), which character at which upgrade.
struct PlacedUnit {
    int Team = 0;
    int Cell = 0;
    int CharacterId = 0;
    int UpgradeId = 0;
};

class GameManager {
public:
    static GameManager& Instance();
    // A fresh state with the initial values, as at the start of a process (tests only).
    static void ResetForTests();

    bool Initialized = false;     // saved progress loaded in this process
    int CurrentLevel = 1;         // level being played, from 1
    int CurrentPlayer = 1;        // 1-based entry of character selection
    std::string GameStatus;       // "Loose" once the level is lost
    int Objectives = 0;           // objectives of the current level still open
    int SessionStatus = 0;        // 1 once a level or character was chosen; nothing reads it
    bool SessionAd = false;       // offer-wall reward paid in this process
    bool OfferWallShown = false;  // the offer wall has been offered once in this process
    // The army of the last fight as placed, and whether the next gameplay scene places it again
    // (RETRY); the level or mode it was placed for guards against a stale army.
    std::vector<PlacedUnit> LastArmy;
    int LastArmyLevel = 0;
    bool LastArmySandbox = false;
    bool PlaceLastArmy = false;
    // The sandbox's battlefield as the player chose it (an index of the battlefields; -1: the
    // level's own). Kept for the process, like the sandbox flag.
    int SandboxBattlefield = -1;
    engine::Template Template_to_Instantiate;           // unit type chosen for placement
    std::shared_ptr<const CharacterMeta> MetaOfPlayer;  // that character at its owned level
    int PriceOfObjectToInstantiate = 0;
    int characterId = 0;
    int UpgradeId = 0;
    bool Sandbox = false;
    bool BattleStarted = false;
    // The battle has been decided (a side is gone or the level ended, e.g. by its clock): the
    // last-kill replay and the result panel run at real time from here on.
    bool BattleOver = false;
    bool isPlacing = false;

    // One objective is done: lowers Objectives (not below 0) and asks the controller to check.
    // False (logged) without a level controller.
    [[nodiscard]] bool TaskComplete();
    // The level is lost; a second report only logs the warning and counts as handled.
    [[nodiscard]] bool GameLoose(int reasonIndex);
    [[nodiscard]] bool PauseTimer();
    [[nodiscard]] bool ResumeTimer();
    [[nodiscard]] bool SwitchPlayer(int index, bool active);
    void UpdateInventory() {}

    static constexpr const char* kLoose = "Loose";
    static constexpr const char* kControllerTag = "GameController";

private:
    GameManager() = default;
    // The level controller of the loaded scene; nullptr, with the error logged, when there is none.
    static LevelController* Controller(const char* operation);
};

}  // namespace game
