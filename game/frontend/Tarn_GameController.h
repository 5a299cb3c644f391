// Tarn_GameController: the level controller of the gameplay scene. It prepares the level when the
// scene starts (dialogs hidden, players and items placed, the level's objects kept and the others
// removed, objectives counted, timer started), decides win or loss when the game state reports an
// outcome, pays the reward, unlocks the next level in the saved progress, shows the result dialog
// and serves the scene's buttons (pause, resume, retry, next level, main menu) with the loading
// bar of the next scene.
//
// Each outcome is handled at most once per level play: a win pays its gems, unlocks, plays its
// sound, reports "GamePlay : Level Complete" and freezes once, however many reports arrive; a loss
// likewise. A win may still follow a loss (the last units of both sides falling together).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneManager.h"
#include "game/placement/LevelData.h"
#include "game/state/LevelController.h"
#include "game/state/Scenes.h"

namespace engine {
class AudioMixerGroup;
class CanvasGroup;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

struct Player_Attributes {
    engine::Ref<engine::GameObject> PlayerObject;
    engine::Ref<engine::CanvasGroup> PlayerControls;
};

struct Game_Dialogues {
    engine::Ref<engine::GameObject> LevelComplete, FinalComplete, LevelFailed, ReasonObject;
    engine::Ref<engine::Image> GameOverLogo;
    engine::Ref<engine::Text> GameOverText;
    engine::Ref<engine::GameObject> GameExit, PauseMenu, HelpScreen, LoadingScreen, Timer;
    engine::Ref<engine::Text> Timer_txt;
    engine::Ref<engine::Text> InstructionText;
    engine::Ref<engine::Image> FillBar;  // the loading bar
};

struct SFX_Objects {
    std::vector<engine::Ref<engine::GameObject>> BGMusicLoops;
    engine::AudioClipPtr LevelCompleteSFX, LevelFailedSFX;
    engine::Ref<engine::GameObject> CountDown;  // shown in the last seconds of a timed level
};

struct PlayerSpawn {
    int PlayerIndex = 0;                         // index into Players
    engine::Ref<engine::GameObject> SpawnPoint;  // position and rotation of the spot
};

struct ItemSpawner {
    engine::Ref<engine::GameObject> Item;
    engine::Ref<engine::GameObject> SpawnPoint;
};

struct Objectives_Info {
    engine::Ref<engine::GameObject> FinishPoint;  // marker of the objective, optional
    std::string Instruction;
};

struct Level_Data {
    engine::Ref<engine::GameObject> LevelObject;
    PlayerSpawn PrimaryPlayer;
    bool EnableSecondarySpawns = false;
    std::vector<PlayerSpawn> SecondaryPlayers;
    std::vector<ItemSpawner> Items;
    std::vector<Objectives_Info> Objectives;
    bool isTimeBased = false;
    int Minutes = 0, Seconds = 0;
    bool GiveReward = false;
    std::vector<Reward_Data> RewardLevels;
};

struct GameOver {
    std::shared_ptr<engine::Sprite> Icon;
    std::string Reason;
};

class Tarn_GameController : public LevelController {
public:
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    // Scene of the way back from a level before its fight (the back button and key); the
    // sandbox goes back to PreviousScene, where it was opened.
    Scenes BackScene = Scenes::LevelSelection;
    std::vector<Player_Attributes> Players;
    Game_Dialogues Game_Elements;
    SFX_Objects SFX_Elements;
    std::shared_ptr<engine::AudioMixerGroup> audio_group;
    int PlayableLevels = 0;
    std::vector<Level_Data> Levels;  // entry n-1 for level n
    bool ReasonBased = true;
    std::vector<GameOver> States;  // indexed by the reason of GameLoose
    float GameWinDelay = 2.0f, GameLooseDelay = 2.0f;
    engine::Ref<engine::GameObject> LevelCompleteTitle, SandboxCompleteTitle;
    int PauseSequenceID = 0, FailSequenceID = 0, CompleteSequenceID = 0;

    // Run-time state.
    int currentLevel = 0;
    int currentPlayer = 0;
    int FinishCount = 0;
    bool isTimerEnabled = false;
    float LevelTime = 0.0f;
    int minutes = 0, seconds = 0;
    std::string time;
    float TimePerct = 0.0f;
    int reward = 0;
    bool rewarded = false;
    engine::AsyncOperation async;
    bool workInUpdate = false;
    engine::Ref<engine::GameObject> PlayerMain;
    engine::Ref<engine::GameObject> AudioSource_Parent, FX_AudioSource;

    static constexpr const char* kTimerRed = "red";
    static constexpr float kTimerWarnSeconds = 15.0f;

    // Buttons.
    void PauseGame();
    void ResumeGame();
    void RetryLevel();
    void NextLevel();
    void MainMenu();
    // Leaves the level for BackScene (PreviousScene in sandbox mode), behind the loading bar.
    void LeaveLevel();
    void ShowAds(int /*id*/) {}

    // From the game state.
    void OnLevelCheck(int reasonIndex) override;
    void SwitchPlayer(int PlayerIndex, bool isActive) override;

    // One tick of the level timer (every second while the level runs).
    void GameTimer();
    // The next objective of the chain (or, past the last, only the last marker hidden).
    void ActivateObjective();

    // True once the outcome of this level play has been handled (win or loss).
    bool WinHandled() const { return winHandled_; }
    bool LossHandled() const { return lossHandled_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    const Level_Data* CurrentData() const;
    void PrepareLevel();
    // The level's instruction line: shown while the level is played, hidden once it is decided.
    void ShowInstruction(bool shown);
    void PlacePlayers();
    void ActivateLevel();
    void GiveRewards();
    void UnlockNextLevel();
    void LevelStart(Scenes scene);
    void SetUpAudio();
    engine::Routine PlaySound(engine::AudioClipPtr clip);
    engine::Routine EndOfLevel(bool won);

    bool started_ = false;  // the level data covered the current level
    bool winHandled_ = false, lossHandled_ = false;
    bool paused_ = false;  // the pause menu holds the frame clock
    void ReleasePause();
};

// Forwards each operation of the game state; a demo and testing aid, nothing else uses it.
class TarnDemo : public engine::Behaviour {
public:
    void TaskComplete();
    void GameLoose(int index);
    void PauseTimer();
    void ResumeTimer();
    void SwitchPlayer(int index);
};

}  // namespace game
