// The gameplay scene ("GamePlay"): one level of the game, or the sandbox. It is built by one
// function per feature, each reading and filling the GamePlayScene record below, so a feature
// (placement, roster, cameras, HUD...) adds its own builder and one call in BuildGamePlayScene
// without editing the others:
//   state        templates, sounds, saved progress, which level is played (GamePlayScene.cpp)
//   environment  the camera rig, the level's battlefield with its navigation mesh
//   battle       battle manager with both grids, the layout component with the enemy layout
//   panels       live counters, fight and pause buttons, result panels, pop-ups
//   (GamePlayPanels.cpp) dialogs      the level controller's dialogs, timer, instruction, loading
//   screen controller   the level controller with the level's objectives, timer and rewards music
//   placement and battle music action cam   the rig that replays the last kill
// Scene objects are named after the fields that refer to them (CurrentTeamA, LevelComplete, ...)
// and buttons after the operation they call (StartBattle, PauseGame, RetryLevel, ...).
//
// Which level: GameManager's CurrentLevel and Sandbox flag. A level the data does not hold is
// refused with an error and the last playable level is played instead, so a saved Level past
// the last level never opens an empty scene.
#pragma once

#include <memory>
#include <vector>

#include "content/Battlefield.h"
#include "content/GameplayCameras.h"
#include "engine/core/GameObject.h"
#include "game/placement/LevelData.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
}  // namespace engine

namespace game {

class NPCManager;
class LevelManager;
class Tarn_GameController;

inline constexpr const char* kGamePlaySceneName = "GamePlay";

// The dialogs' canvas draws over the camera controls.
inline constexpr int kDialogsSortingOrder = kCameraControlsSortingOrder + 5;

struct GamePlayScene {
    std::shared_ptr<const LevelsData> Data;  // null when the level file cannot be read
    const LevelRecord* Level = nullptr;      // the level played; null without data
    int LevelNumber = 1;
    bool Sandbox = false;

    GameplayCameras Cameras;  // placement and battle cameras with their controls
    engine::GameObject* MainCamera = nullptr;
    engine::GameObject* Environment = nullptr;
    NPCManager* Manager = nullptr;
    LevelManager* Layout = nullptr;
    Tarn_GameController* Controller = nullptr;
    engine::Canvas* Canvas = nullptr;
    // Pause menu, settings, results, loading: drawn over every other canvas of the scene (the
    // camera joysticks included) and hit first.
    engine::Canvas* Dialogs = nullptr;
    engine::CanvasGroup* PlacementPanel = nullptr;  // shown while placing
    engine::CanvasGroup* BattleHud = nullptr;       // shown while fighting
};

// The level that GameManager asks for, resolved against the data: its number (the last
// playable one, logged, when the asked one has no data).
int ResolvePlayableLevel(const LevelsData* data, int asked);

// The battlefield a level is fought on: the one its data names, else by its number (the street
// for levels 1-3, the park for 4-6, the docks after).
BattlefieldKind GamePlayBattlefield(const LevelRecord* level, int levelNumber);

// World positions of the cells of one side's grid, in child order, as this scene lays the grids
// out (the level checker tests them against the battlefield's props).
std::vector<engine::Vector3> GridCellPositions(const GridSettings& grid, float gap, bool enemySide);

// Builds the scene into the current (empty) scene and returns its record.
GamePlayScene BuildGamePlayScene();
// Registers "GamePlay" under its Scenes number and the templates and sounds it uses.
void RegisterGamePlayScene();
// The templates the scene builds from (units, cells), without the scene or its sounds.
void RegisterGamePlayContent();

// The feature builders, in the order BuildGamePlayScene calls them.
void PrepareGamePlayState(GamePlayScene& scene);
void BuildGamePlayEnvironment(GamePlayScene& scene);
void BuildGamePlayBattle(GamePlayScene& scene);
void BuildGamePlayPanels(GamePlayScene& scene);
void BuildGamePlayPlacement(GamePlayScene& scene);  // controller, roster (GamePlayPlacement.cpp)
void BuildGamePlayDialogs(GamePlayScene& scene);
void BuildGamePlayTutorial(GamePlayScene& scene);  // level 1's steps (GamePlayTutorial.cpp)
void BuildGamePlayController(GamePlayScene& scene);
void BuildGamePlayMusic(GamePlayScene& scene);
void BuildGamePlayActionCamera(GamePlayScene& scene);

}  // namespace game
