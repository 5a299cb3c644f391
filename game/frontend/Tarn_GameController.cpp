/*
 * Runs one level from its setup to its result dialog. OnStart reads the chosen level from
 * GameManager, prepares the scene and starts the one-second timer; OnLevelCheck then reads the
 * shared Objectives and GameStatus and either opens the next objective or starts EndOfLevel. Scene
 * changes made through LevelStart are finished by OnUpdate, which needs running frames, so a held
 * frame clock must be released for them.
 */
#include "game/frontend/Tarn_GameController.h"

#include <cstdio>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/GameMeta.h"
#include "game/frontend/ProgressEvents.h"
#include "game/placement/LevelGems.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {

// An unset or destroyed object is skipped silently, so scene references may be left empty.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

void SetControls(const engine::Ref<engine::CanvasGroup>& group, bool on) {
    engine::CanvasGroup* g = group.Get();
    if (!g) return;
    g->alpha = on ? 1.0f : 0.0f;
    g->interactable = on;
    // Controls are hidden by transparency and stay active, so they must also stop taking raycasts
    // or they would catch presses unseen.
    g->blocksRaycasts = on;
}

void MoveTo(engine::GameObject* object, engine::GameObject* spot) {
    if (!object || !spot) return;
    object->transform()->SetPosition(spot->transform()->position());
    object->transform()->SetRotation(spot->transform()->rotation());
}

constexpr float kFreezeDelay = 2.0f;  // s after the dialog before the scene freezes
constexpr float kSoundDelay = 1.0f;   // s before the result sting

}  // namespace

// Levels are numbered from 1: level 3 reads Levels[2], and 0 or a number past the end gives null.
// The setup methods use the result unchecked, because OnStart calls them only after finding it
// non-null.
const Level_Data* Tarn_GameController::CurrentData() const {
    if (currentLevel < 1 || currentLevel > static_cast<int>(Levels.size())) return nullptr;
    return &Levels[static_cast<size_t>(currentLevel - 1)];
}

void Tarn_GameController::OnStart() {
    if (engine::GameObject* environment = engine::GameObject::Find("Environment"))
        environment->SetActive(true);
    GameManager& gm = GameManager::Instance();
    // GameManager outlives the scene, so the result of the level before would otherwise still
    // count here.
    gm.GameStatus.clear();
    // EndOfLevel and the pause menu leave time at 0, and the pause menu also leaves the audio
    // paused; without these two lines a new level could start frozen and silent.
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::SetPause(false);
    if (engine::Image* fill = Game_Elements.FillBar.Get()) fill->SetFillAmount(0.0f);
    currentLevel = gm.CurrentLevel;
    currentPlayer = gm.CurrentPlayer;
    const Level_Data* level = CurrentData();
    if (!level) {
        // The level's data must cover every level that can be chosen; without it the level
        // cannot start, but the scene stays usable (its buttons still lead away).
        engine::Debug::LogError("Level " + std::to_string(currentLevel) +
                                " has no level data (the level controller holds " +
                                std::to_string(Levels.size()) + "); the level cannot start.");
        SetUpAudio();
        return;
    }
    started_ = true;
    isTimerEnabled = level->isTimeBased;
    Show(Game_Elements.Timer, isTimerEnabled);
    if (!gm.Initialized) {
        Tarn_SaveLoad::LoadWhenProcessBegins(gm.Initialized);
        GameMeta::InitializeMetaList();
    }
    // A sandbox fight skips the whole level setup, so no level objects are destroyed, no objective
    // is opened and no timer runs.
    if (gm.Sandbox) {
        Show(LevelCompleteTitle, false);
        Show(SandboxCompleteTitle, true);
        // A sandbox fight has no objectives of its own: one left open by an earlier level would
        // otherwise swallow the fight's report.
        gm.Objectives = 0;
        ProgressEvents::Report("GamePlay : Sandbox");
    } else {
        // The order matters: PrepareLevel hides every player and marker, ActivateLevel sets the
        // objective count and the time, and only then can the first marker be shown and the timer
        // read both values.
        PrepareLevel();
        PlacePlayers();
        ActivateLevel();
        if (!level->Objectives.empty()) ActivateObjective();
        ProgressEvents::Report("GamePlay : Level " + std::to_string(currentLevel));
        Show(LevelCompleteTitle, true);
        Show(SandboxCompleteTitle, false);
        // The first tick comes without delay and already takes a second: a level of 1:30 first
        // shows 01:29.
        if (isTimerEnabled) InvokeRepeating([this] { GameTimer(); }, 0.0f, 1.0f);
    }
    SetUpAudio();
}

void Tarn_GameController::ShowInstruction(bool shown) {
    if (engine::Text* t = Game_Elements.InstructionText.Get()) t->gameObject()->SetActive(shown);
}

// Puts the scene into its starting state with dialogs, players and markers hidden. Gaps in the
// level data are logged and the setup goes on.
void Tarn_GameController::PrepareLevel() {
    engine::Time::timeScale = 1.0f;
    for (const auto* dialog :
         {&Game_Elements.LevelComplete, &Game_Elements.FinalComplete, &Game_Elements.LevelFailed,
          &Game_Elements.GameExit, &Game_Elements.LoadingScreen, &Game_Elements.PauseMenu,
          &Game_Elements.HelpScreen})
        Show(*dialog, false);
    ShowInstruction(true);
    for (const Player_Attributes& p : Players) {
        Show(p.PlayerObject, false);
        SetControls(p.PlayerControls, false);
    }
    if (Players.empty())
        engine::Debug::LogError("No Players have been assigned in the inspector !");
    const Level_Data& level = *CurrentData();
    if (level.Objectives.empty()) {
        engine::Debug::LogError("No Objectives have been defined in the inspector !");
    } else {
        // All markers start hidden, so that ActivateObjective can show them one at a time.
        for (size_t i = 0; i < level.Objectives.size(); ++i) {
            Show(level.Objectives[i].FinishPoint, false);
            if (level.Objectives[i].Instruction.empty())
                engine::Debug::LogWarning("Please write insctruction for Level->" +
                                          std::to_string(GameManager::Instance().CurrentLevel) +
                                          " Objective->" + std::to_string(i + 1) +
                                          " in the inspector !");
        }
    }
    for (const ItemSpawner& item : level.Items) MoveTo(item.Item.Get(), item.SpawnPoint.Get());
    if (level.GiveReward && level.RewardLevels.empty())
        engine::Debug::LogError("No Rewards have been defined in the inspector !");
}

// Moves the secondary players to their spawn points. For the primary player only the index is
// checked here.
void Tarn_GameController::PlacePlayers() {
    if (Players.empty()) return;
    const int count = static_cast<int>(Players.size());
    // currentPlayer counts from 1 at this point: with two players, 2 passes and 3 is refused. The
    // PlayerIndex values below count from 0.
    if (currentPlayer - 1 >= count) {
        engine::Debug::LogError("Player->" + std::to_string(currentPlayer) +
                                " has not been assigned in the inspector !");
        return;
    }
    const Level_Data& level = *CurrentData();
    const int primary = level.PrimaryPlayer.PlayerIndex;
    if (primary < 0 || primary >= count)
        engine::Debug::LogError("Player at Index->" + std::to_string(primary) +
                                " has not been assigned in the inspector !");
    if (!level.EnableSecondarySpawns) return;
    if (level.SecondaryPlayers.empty()) {
        engine::Debug::LogWarning("You have not specified any secondary players for Level->" +
                                  std::to_string(currentLevel));
        return;
    }
    for (const PlayerSpawn& spawn : level.SecondaryPlayers) {
        // Moving this one would carry the primary player to a secondary spawn point, so it is
        // reported and left alone.
        if (spawn.PlayerIndex == primary)
            engine::Debug::LogError("Secondary player at Index->" +
                                    std::to_string(spawn.PlayerIndex) +
                                    " already specified as primary !");
        else if (spawn.PlayerIndex >= 0 && spawn.PlayerIndex < count)
            MoveTo(Players[static_cast<size_t>(spawn.PlayerIndex)].PlayerObject.Get(),
                   spawn.SpawnPoint.Get());
        else
            engine::Debug::LogError("Player at Index->" + std::to_string(spawn.PlayerIndex) +
                                    " has not been assigned in the inspector !");
    }
}

// Shows the chosen level and destroys the objects of the others, so another level can be played
// only after the scene is loaded again.
void Tarn_GameController::ActivateLevel() {
    for (size_t i = 0; i < Levels.size(); ++i) {
        if (static_cast<int>(i) == currentLevel - 1) {
            Show(Levels[i].LevelObject, true);
        } else {
            if (Levels[i].PrimaryPlayer.SpawnPoint)
                engine::Destroy(Levels[i].PrimaryPlayer.SpawnPoint.Get());
            if (Levels[i].LevelObject) engine::Destroy(Levels[i].LevelObject.Get());
        }
    }
    const Level_Data& level = *CurrentData();
    // The number still to be done; the level counts as won when it reaches 0.
    GameManager::Instance().Objectives = static_cast<int>(level.Objectives.size());
    // In whole seconds: 1 minute and 30 seconds give 90.
    LevelTime = static_cast<float>(level.Minutes * 60 + level.Seconds);
}

// Moves on to the next objective. FinishCount is the number opened so far: with three objectives,
// the calls show marker 0, then 1, then 2, hiding the one before each time, and a further call
// only hides the last.
void Tarn_GameController::ActivateObjective() {
    const Level_Data* level = CurrentData();
    if (!level) return;
    const int n = static_cast<int>(level->Objectives.size());
    auto marker = [&](int k, bool shown) {
        if (k >= 0 && k < n) Show(level->Objectives[static_cast<size_t>(k)].FinishPoint, shown);
    };
    // Unlike marker, this does not check k, so it may be called only with an index below n.
    auto instruct = [&](int k) {
        if (engine::Text* t = Game_Elements.InstructionText.Get())
            t->text = level->Objectives[static_cast<size_t>(k)].Instruction;
    };
    if (n == 0) return;
    if (FinishCount == 0) {
        marker(0, true);
        instruct(0);
        FinishCount = 1;
    } else if (FinishCount < n) {
        marker(FinishCount - 1, false);
        marker(FinishCount, true);
        instruct(FinishCount);
        ++FinishCount;
    } else {
        marker(n - 1, false);
    }
}

// Runs once a second: counts down, writes the clock text, and raises the countdown warning or the
// loss.
void Tarn_GameController::GameTimer() {
    if (TimerPaused) return;
    GameManager& gm = GameManager::Instance();
    const bool lost = gm.GameStatus == GameManager::kLoose;
    // Time stands still once the level is lost or no objective is left, which preserves the time
    // left for the reward.
    if (LevelTime >= 0.0f && !lost && gm.Objectives >= 1) LevelTime -= 1.0f;
    const int t = static_cast<int>(LevelTime);
    // 89 seconds give 1 and 29, shown as "01:29".
    minutes = t / 60;
    seconds = t % 60;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    time = buffer;
    engine::Text* label = Game_Elements.Timer_txt.Get();
    if (label) label->text = time;
    if (LevelTime > 0.0f && LevelTime <= kTimerWarnSeconds) {
        if (label) label->color = engine::Color{1.0f, 0.0f, 0.0f, 1.0f};
        Show(SFX_Elements.CountDown, true);
        // With the last objective done, the warning just shown is taken away again in the same
        // tick.
        if (gm.Objectives <= 0) Show(SFX_Elements.CountDown, false);
    } else if (LevelTime == 0.0f && !lost && gm.Objectives >= 1) {
        Show(SFX_Elements.CountDown, false);
        (void)gm.GameLoose(0);
    }
}

// Decides what a report means. Open objectives on a level not yet lost lead to the next objective;
// otherwise a count of 0 is a win, and it is tested before the loss, so it wins over a lost
// status. Win and loss each have a flag that lets their ending start only once.
void Tarn_GameController::OnLevelCheck(int reasonIndex) {
    GameManager& gm = GameManager::Instance();
    const Level_Data* level = CurrentData();
    if (gm.Objectives >= 1 && gm.GameStatus != GameManager::kLoose) {
        if (level && !level->Objectives.empty())
            ActivateObjective();
        else
            engine::Debug::LogWarning("No Objectives have been defined in the inspector !");
        return;
    }
    if (gm.Objectives == 0) {
        // Won. Later reports of the same win change nothing.
        if (winHandled_) return;
        winHandled_ = true;
        // Comes before the ending starts, while LevelTime still holds the time left at the win.
        if (level && level->GiveReward) GiveRewards();
        for (const auto& music : SFX_Elements.BGMusicLoops) Show(music, false);
        // The two routines run side by side: the sound waits its own second and does not delay the
        // dialog.
        StartRoutine(PlaySound(SFX_Elements.LevelCompleteSFX));
        StartRoutine(EndOfLevel(true));
        return;
    }
    if (gm.GameStatus == GameManager::kLoose) {
        if (lossHandled_) return;
        lossHandled_ = true;
        for (const auto& music : SFX_Elements.BGMusicLoops) Show(music, false);
        if (ReasonBased) {
            // A wrong index costs only the reason display; the failure sound and dialog still
            // follow.
            if (reasonIndex >= 0 && reasonIndex < static_cast<int>(States.size())) {
                Show(Game_Elements.ReasonObject, true);
                const GameOver& reason = States[static_cast<size_t>(reasonIndex)];
                if (engine::Image* logo = Game_Elements.GameOverLogo.Get())
                    logo->sprite = reason.Icon;
                if (engine::Text* text = Game_Elements.GameOverText.Get())
                    text->text = reason.Reason;
            } else {
                engine::Debug::LogError("Game over reason for index " +
                                        std::to_string(reasonIndex) + " does not exist !");
            }
        }
        StartRoutine(PlaySound(SFX_Elements.LevelFailedSFX));
        StartRoutine(EndOfLevel(false));
    }
}

// Pays for the share of time left. With 45 of 90 seconds left, TimePerct is 50, and each bracket
// whose range includes 50 is worked through.
void Tarn_GameController::GiveRewards() {
    const Level_Data& level = *CurrentData();
    if (level.RewardLevels.empty())
        engine::Debug::LogError("No rewards have been defined in the inspector !");
    const int total = level.Minutes * 60 + level.Seconds;
    // Without a time limit there is no share of time left: 0 %.
    TimePerct = total > 0 ? LevelTime / static_cast<float>(total) * 100.0f : 0.0f;
    // Cut to a whole number, so 50.7 counts as 50 and does not fall between brackets ending at 50
    // and starting at 51.
    const int p = static_cast<int>(TimePerct);
    for (const Reward_Data& bracket : level.RewardLevels) {
        // Both bounds belong to the bracket. The loop does not stop at the first match, so
        // overlapping brackets all count.
        if (p < bracket.MinTime || p > bracket.MaxTime) continue;
        for (size_t i = 0; i < bracket.RewardInfo.size(); ++i) {
            const Reward_Info& info = bracket.RewardInfo[i];
            reward = info.RewardAmount;
            const bool coins = info.RewardType == RewardTypes::Coins;
            // Coins are given once per controller, however many entries or brackets offer them.
            if (coins && rewarded) continue;
            if (coins) {
                if (SaveData::Instance) {
                    // The gems added are the fixed kLevelRewardGems; the entry's RewardAmount goes
                    // into `reward` and the log.
                    SaveData::Instance->AddGems(kLevelRewardGems);
                    Tarn_SaveLoad::SaveProgress();
                }
                rewarded = true;
            }
            engine::Debug::Log("Reward # " + std::to_string(i) + "-> " + std::to_string(reward) +
                               " " + (coins ? "Coins" : "Other"));
        }
    }
}

void Tarn_GameController::UnlockNextLevel() {
    if (!SaveData::Instance || GameManager::Instance().Sandbox) return;
    // Only the furthest level opens a new one: winning level 3 again with 7 saved leaves 7.
    if (currentLevel != SaveData::Instance->Level) return;
    SaveData::Instance->Level += 1;
    Tarn_SaveLoad::SaveProgress();
}

// The clip is taken by value, so the routine keeps it alive through the wait.
engine::Routine Tarn_GameController::PlaySound(engine::AudioClipPtr clip) {
    co_await engine::WaitForSeconds(kSoundDelay);
    // Tested after the wait, as the source can be gone by then; it is also unset in a scene
    // without "SFXController".
    if (!clip || !FX_AudioSource) co_return;
    if (auto* source = FX_AudioSource->GetComponent<engine::AudioSource>())
        source->PlayOneShot(clip);
}

// Stops the running level, waits, shows the result and finally freezes the scene. Everything
// before the first wait applies to both outcomes.
engine::Routine Tarn_GameController::EndOfLevel(bool won) {
    CancelInvoke();  // the level timer
    GameManager& gm = GameManager::Instance();
    gm.Template_to_Instantiate = {};
    gm.MetaOfPlayer.reset();
    // Decided (by the clock too): the dialogs come at real time, whatever speed was chosen.
    gm.BattleOver = true;
    engine::FrameClock::Main().SetSpeed(1.0f);
    // GameTimer returns at once while this is set, so the remaining time can no longer change.
    TimerPaused = true;
    Show(SFX_Elements.CountDown, false);
    ShowInstruction(false);  // the objective is over; the result panel takes its place
    if (!won) {
        co_await engine::WaitForSeconds(GameLooseDelay);
        Show(Game_Elements.LevelFailed, true);
        ProgressEvents::Report("GamePlay : Level Fail");
    } else {
        // Saved before the wait, so leaving before the dialog appears does not lose the unlocked
        // level.
        UnlockNextLevel();
        co_await engine::WaitForSeconds(GameWinDelay);
        // The last playable level has a closing dialog of its own, and NextLevel does nothing
        // there.
        Show(currentLevel == PlayableLevels ? Game_Elements.FinalComplete
                                            : Game_Elements.LevelComplete,
             true);
        ProgressEvents::Report("GamePlay : Level Complete");
    }
    co_await engine::WaitForSeconds(kFreezeDelay);
    // Stays at 0 until something sets it again, as OnStart does for the next level.
    engine::Time::timeScale = 0.0f;
}

// The pause menu holds the frame clock: no game frame runs under it (a unit's timers count
// frames, so frozen time alone would let it go on striking), while its buttons still answer.
void Tarn_GameController::PauseGame() {
    // A second call must not hold the clock again, since the later release happens only once.
    if (paused_) return;
    paused_ = true;
    engine::Time::timeScale = 0.0f;
    engine::AudioListener::SetPause(true);
    engine::FrameClock::Main().Hold();
}

void Tarn_GameController::ResumeGame() {
    // Time and sound are restored even when no pause is active; only the clock's release is tied
    // to paused_, so that it matches an earlier Hold.
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::SetPause(false);
    if (!paused_) return;
    paused_ = false;
    engine::FrameClock::Main().Release();
}

// Releases the clock alone and leaves time scale and audio as they are, for leaving the scene
// rather than going on with it.
void Tarn_GameController::ReleasePause() {
    if (!paused_) return;
    paused_ = false;
    engine::FrameClock::Main().Release();
}

// CurrentLevel is untouched, so the reloaded scene starts the same level.
void Tarn_GameController::RetryLevel() {
    Show(Game_Elements.LoadingScreen, true);
    engine::SceneManager::ReloadActiveScene();
}

void Tarn_GameController::NextLevel() {
    if (currentLevel == PlayableLevels) return;
    // Raised before the load, because the next level's OnStart reads it from GameManager.
    GameManager::Instance().CurrentLevel += 1;
    ReleasePause();
    Show(Game_Elements.LoadingScreen, true);
    LevelStart(NextScene);
}

void Tarn_GameController::MainMenu() {
    // The load is watched frame by frame: leaving from the pause menu lets frames run again
    // (game time stays frozen behind the loading screen).
    ReleasePause();
    Show(Game_Elements.LoadingScreen, true);
    LevelStart(PreviousScene);
}

void Tarn_GameController::LeaveLevel() {
    Show(Game_Elements.LoadingScreen, true);
    LevelStart(GameManager::Instance().Sandbox ? PreviousScene : BackScene);
}

// Starts a load in the background and hands it to OnUpdate through `async` and workInUpdate. The
// caller has already shown the loading screen.
void Tarn_GameController::LevelStart(Scenes scene) {
    async = engine::SceneManager::LoadSceneAsync(SceneName(scene));
    if (!async) {
        // Unknown scene (logged by the scene service): stay here rather than behind a bar that
        // never fills.
        Show(Game_Elements.LoadingScreen, false);
        workInUpdate = false;
        return;
    }
    // The finished scene is held back until OnUpdate has filled the bar.
    async.SetAllowSceneActivation(false);
    if (engine::Image* fill = Game_Elements.FillBar.Get()) fill->SetFillAmount(async.progress());
    workInUpdate = true;
}

void Tarn_GameController::OnUpdate() {
    if (!workInUpdate || !async) return;
    engine::Image* fill = Game_Elements.FillBar.Get();
    const float progress = async.progress();
    if (fill) fill->SetFillAmount(progress);
    // From 0.9 the bar jumps to full and the scene may open. Clearing workInUpdate makes this
    // happen once per load.
    if (progress >= 0.9f) {
        if (fill) fill->SetFillAmount(1.0f);
        async.SetAllowSceneActivation(true);
        workInUpdate = false;
    }
}

// Makes the source for the result sounds at the place of "SFXController". Without that object
// FX_AudioSource stays unset and PlaySound stays silent.
void Tarn_GameController::SetUpAudio() {
    engine::GameObject* parent = engine::GameObject::Find("SFXController");
    AudioSource_Parent = parent;
    if (!parent) return;
    engine::GameObject* fx = engine::GameObject::Create("FX_AudioSource", parent->transform());
    fx->transform()->SetPosition(parent->transform()->position());
    fx->transform()->SetRotation(parent->transform()->rotation());
    auto* source = fx->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->priority = 128;
    source->outputAudioMixerGroup = audio_group;
    FX_AudioSource = fx;
}

// Hands control to the player at PlayerIndex, counted from 0. An index outside the list is logged
// and changes nothing.
void Tarn_GameController::SwitchPlayer(int PlayerIndex, bool isActive) {
    if (PlayerIndex > static_cast<int>(Players.size()) - 1 || PlayerIndex < 0) {
        engine::Debug::LogError("Player at index-> " + std::to_string(PlayerIndex) +
                                " does not exist !");
        return;
    }
    // The player shown so far is hidden only when isActive is true; otherwise it stays visible,
    // with its controls off, beside the new one.
    if (PlayerMain && isActive) PlayerMain->SetActive(false);
    currentPlayer = PlayerIndex;
    for (size_t i = 0; i < Players.size(); ++i) {
        const bool current = static_cast<int>(i) == currentPlayer;
        if (current) Show(Players[i].PlayerObject, true);
        // Runs for every player, so exactly one set of controls is left on.
        SetControls(Players[i].PlayerControls, current);
    }
    PlayerMain = Players[static_cast<size_t>(currentPlayer)].PlayerObject;
    Show(PlayerMain, true);
}

void TarnDemo::TaskComplete() {
    (void)GameManager::Instance().TaskComplete();
}
void TarnDemo::GameLoose(int index) {
    (void)GameManager::Instance().GameLoose(index);
}
void TarnDemo::PauseTimer() {
    (void)GameManager::Instance().PauseTimer();
}
void TarnDemo::ResumeTimer() {
    (void)GameManager::Instance().ResumeTimer();
}
// Passes true, so the player shown before is to be hidden.
void TarnDemo::SwitchPlayer(int index) {
    (void)GameManager::Instance().SwitchPlayer(index, true);
}

}  // namespace game
