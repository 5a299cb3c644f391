// NPCManager, second half: first activation (grids, enemy army, team names), battle start, and the
// end of the battle after each death (counters, outcome report, result panels, last kill).
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LineChart.h"
#include "engine/ui/Text.h"
#include "game/battle/ActiveDeactiveBattleStarted.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/ActionCamera.h"
#include "game/cameras/CameraMovement.h"
#include "game/cameras/PlacementCamera.h"
#include "game/state/GameManager.h"
#include "game/state/GameTutorial.h"
#include "game/state/LevelController.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCStateManager.h"

namespace game {

namespace {

// Labels are optional scene references: one that is unset or gone is skipped, so callers write
// whole sets of labels without testing each.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

// Added in EndBattle only once TaskComplete has succeeded, and only when a SaveData exists to hold
// the gems.
constexpr int kSandboxGems = 10;

}  // namespace

// Settings and DeactivateCells are read at the time of the call, so changing them after OnStart
// does not rebuild the grids made there.
int NPCManager::GenerateGrid(engine::GameObject* ParentObj,
                             const std::shared_ptr<engine::Material>& M1,
                             const std::shared_ptr<engine::Material>& M2) {
    return GenerateGridCells(Settings(), Cell, ParentObj, M1, M2, DeactivateCells, "NPCManager");
}

// The shared battle flags are cleared before the grids and the enemy army are set up. The main
// menu's fight leaves those flags alone and builds neither; it only gets its team names.
void NPCManager::OnStart() {
    GameManager& gm = GameManager::Instance();
    if (!forMainMenu) {
        gm.BattleStarted = false;
        gm.BattleOver = false;
        // Both or neither: with one grid reference missing, no cells are generated for either
        // side.
        if (GridA && GridB) {
            GenerateGrid(ParentA.Get(), TeamAM1, TeamAM2);
            GenerateGrid(ParentB.Get(), TeamAM1, TeamAM2);
        }
        if (!gm.Sandbox) {
            SetShown(GridB, false);  // the enemy side cannot be clicked
            if (enemyArmyLayout_) enemyArmyLayout_();
        }
    }
    WriteFactionNames();
}

void NPCManager::WriteFactionNames() {
    if (!SaveData::Instance) return;
    const TeamType type = SaveData::Instance->Type;
    // For other team types the labels keep the text they already have, which WriteWinnerLine then
    // reads.
    if (type != TeamType::USPolice && type != TeamType::Mob) return;
    const std::string own = type == TeamType::USPolice ? "US Police" : "Mob";
    const std::string enemy = type == TeamType::USPolice ? "Mob" : "US Police";
    SetText(TeamANameEnd, own);
    SetText(TeamANameEndFail, own);
    SetText(TeamBNameEnd, enemy);
    SetText(TeamBNameEndFail, enemy);
}

void NPCManager::WriteCounters() {
    SetText(CurrentTeamA, std::to_string(TeamACount));
    SetText(CurrentTeamB, std::to_string(TeamBCount));
}

// Deaths sample too, and every sample pushes the next periodic one back by the full interval. With
// samples at 3.0 s and, for a death, at 3.2 s, OnFixedUpdate takes the next one from 3.7 s on, not
// from 3.5 s.
void NPCManager::Sample() {
    History.push_back({engine::Time::time - battleStartTime_, TeamACount, TeamBCount});
    nextSample_ = engine::Time::time + kHistoryInterval;
}

void NPCManager::StartBattle() {
    // Nothing has been changed at this point, so the button can be pressed again once both sides
    // have units.
    if (TeamA_NPCManager.empty() || TeamB_NPCManager.empty()) {
        info.ScaleUp(2.0f);
        return;
    }
    WriteCounters();
    // Copies: a state machine's start may not change the registry, but these lists must not be
    // walked while something else edits them.
    const auto teamA = TeamA_NPCManager;
    const auto teamB = TeamB_NPCManager;
    // An entry may be null: AddToNPCList stores one for a unit without a state machine, to keep
    // the lists parallel.
    for (const auto& machine : teamA)
        if (machine) machine->StartBattle();
    for (const auto& machine : teamB)
        if (machine) machine->StartBattle();
    GameManager& gm = GameManager::Instance();
    // Raised only after every state machine has started. From here OnFixedUpdate moves the units
    // and samples the counts, and EndBattle may close the battle.
    gm.BattleStarted = true;
    gm.BattleOver = false;
    if (engine::AudioSource* calm = NormalGameplay.Get()) calm->Stop();
    if (engine::AudioSource* fight = FightGameplay.Get()) fight->Play();
    SetShown(GridA, false);
    SetShown(GridB, false);
    SetShown(Pause, true);
    if (ActiveDeactiveBattleStarted* panels = Reference.Get()) panels->HideBattlePanel(true);
    if (PlacementCamera* placementCamera = Cam.Get()) {
        placementCamera->SetEnabled(false);
        ActiveDeactiveBattleStarted::SetShown(placementCamera->Group.Get(), false);
    }
    if (CameraMovement* battleCamera = CamMove.Get()) battleCamera->SetEnabled(true);
    // FillPanel derives kills and losses from these totals, so they must be the counts of the full
    // armies at the start.
    TeamATotal = TeamACount;
    TeamBTotal = TeamBCount;
    gm.isPlacing = false;
    SetShown(HudSystem, false);
    gm.MetaOfPlayer.reset();
    // A new battle: its outcome has not been reported yet.
    completeReported_ = looseReported_ = completedShown_ = looseShown_ = false;
    History.clear();
    // Must be set before Sample, which stores times relative to it: the first entry of the emptied
    // History then lies at 0 s with both starting counts.
    battleStartTime_ = engine::Time::time;
    Sample();
    GameTutorial::Report(TutorialAction::StartBattle);
}

// BattleStarted stays false, so no samples are taken; OnFixedUpdate moves these units because of
// forMainMenu instead. Totals, history and the once-per-battle flags are left as they are.
void NPCManager::StartBattleForMainMenu() {
    const auto teamA = TeamA_NPCManager;
    const auto teamB = TeamB_NPCManager;
    for (const auto& machine : teamA)
        if (machine) machine->StartBattle();
    for (const auto& machine : teamB)
        if (machine) machine->StartBattle();
}

void NPCManager::FillChart(engine::LineChart* chart) const {
    if (!chart) return;
    // The panel is filled again at later deaths, so the old points are dropped and the whole
    // History is copied anew instead of being appended twice.
    chart->series.assign(2, {});
    // Each line in its faction's colour (police blue, mob red), as the panel's legend shows them.
    const engine::Color police{0.45f, 0.65f, 1.0f, 1.0f}, mob{1.0f, 0.42f, 0.38f, 1.0f};
    // Without save data the player's side is drawn as police.
    const bool playerIsMob = SaveData::Instance && SaveData::Instance->Type == TeamType::Mob;
    chart->series[0].color = playerIsMob ? mob : police;  // team A, the player's side
    chart->series[1].color = playerIsMob ? police : mob;  // team B
    for (const BattleSample& s : History) {
        chart->series[0].points.push_back({s.Seconds, static_cast<float>(s.TeamA)});
        chart->series[1].points.push_back({s.Seconds, static_cast<float>(s.TeamB)});
    }
}

// One side's losses are the other side's kills, whatever caused the death. With totals of 20 and
// 15 and counts of 8 and 0 left, team A shows 15 killed and 12 dead, team B 12 killed and 15 dead.
void NPCManager::FillPanel(bool completed) {
    FillChart(completed ? CompleteGameChart.Get() : FailGameChart.Get());
    const int a = TeamACount, b = TeamBCount;
    const std::string totalA = std::to_string(TeamATotal), totalB = std::to_string(TeamBTotal);
    const std::string killedByA = std::to_string(TeamBTotal - b);
    const std::string lostByA = std::to_string(TeamATotal - a);
    if (completed) {
        SetText(CompleteGameTotalTeamA, totalA);
        SetText(CompleteGameKilledTeamA, killedByA);
        SetText(CompleteGameDeadTeamA, lostByA);
        SetText(CompleteGameTotalTeamB, totalB);
        SetText(CompleteGameKilledTeamB, lostByA);
        SetText(CompleteGameDeadTeamB, killedByA);
    } else {
        SetText(FailGameTotalTeamA, totalA);
        SetText(FailGameKilledTeamA, killedByA);
        SetText(FailGameDeadTeamA, lostByA);
        SetText(FailGameTotalTeamB, totalB);
        SetText(FailGameKilledTeamB, lostByA);
        SetText(FailGameDeadTeamB, killedByA);
    }
}

bool NPCManager::HasLevelController() {
    engine::GameObject* go = engine::GameObject::FindWithTag(GameManager::kControllerTag);
    return go && go->GetComponent<LevelController>();
}

// Every call refreshes the counters, but the rest runs only when a side is empty. The reported and
// shown flags keep the report, the camera and the delayed panel to one time per battle, while the
// panel's numbers are rewritten by later deaths.
void NPCManager::EndBattle(NPCBehaviour* unit) {
    WriteCounters();
    GameManager& gm = GameManager::Instance();
    if (gm.BattleStarted) Sample();
    const bool sideGone = TeamACount <= 0 || TeamBCount <= 0;
    if (!sideGone) return;
    // Only the first death that empties a side passes here; BattleOver keeps later ones from
    // resetting the speed again.
    if (gm.BattleStarted && !gm.BattleOver) {
        // The replay of the last kill and the result panel keep their real-time lengths.
        gm.BattleOver = true;
        engine::FrameClock::Main().SetSpeed(1.0f);
    }
    // The outcome goes to the level controller. A scene without one (the main menu's background
    // fight, a bare battlefield) has no result to report or show: the end stops at the counters,
    // as a failed report would stop it, without an error line for every such fight.
    if (!HasLevelController()) return;
    // Stays null without a unit, in which case ActivateActionCam does nothing.
    engine::Transform* dying = unit ? unit->transform() : nullptr;
    gm.Template_to_Instantiate = {};
    // A sandbox battle has no losing branch: whichever side is gone, it reports completion and
    // shows BattleCompleted, and WriteWinnerLine tells who won.
    if (gm.Sandbox) {
        if (!completeReported_) {
            completeReported_ = true;
            if (!gm.TaskComplete()) return;
            if (SaveData::Instance) {
                // The gems are added before the save so that the saved progress includes them.
                SaveData::Instance->AddGems(kSandboxGems);
                Tarn_SaveLoad::SaveProgress();
            }
            ActivateActionCam(dying);
        }
        if (!completedShown_) {
            completedShown_ = true;
            StartRoutine(FadeActive(BattleCompleted.Get(), 1.0f));
        }
        FillPanel(true);
        WriteWinnerLine();
        return;
    }
    if (TeamBCount <= 0) {
        // Won (also when the last units of both sides fell together).
        if (!completeReported_) {
            completeReported_ = true;
            if (!gm.TaskComplete()) return;
            // The action camera is meant for a fallen enemy: if the death that brings the win here
            // is one of team A's, the outcome is reported without it.
            if (unit && unit->Team == NPCTeams::TeamB) ActivateActionCam(dying);
        }
        if (!completedShown_) {
            completedShown_ = true;
            StartRoutine(FadeActive(BattleCompleted.Get(), 1.0f));
        }
        FillPanel(true);
    } else {
        if (!looseReported_) {
            looseReported_ = true;
            if (!gm.GameLoose(1)) return;
            if (unit && unit->Team == NPCTeams::TeamA) ActivateActionCam(dying);
        }
        if (!looseShown_) {
            looseShown_ = true;
            StartRoutine(FadeActive(BattleLoose.Get(), 1.0f));
        }
        FillPanel(false);
    }
}

void NPCManager::WriteWinnerLine() {
    // The winner is named by its faction as the panels show it.
    std::string line;
    // Tested first, since the next branch looks at team A alone and would name team B the winner
    // of a draw.
    if (TeamACount <= 0 && TeamBCount <= 0) {
        engine::Debug::Log("DRAW");
        line = "DRAW";
    } else if (TeamACount <= 0) {
        engine::Debug::Log("TeamBWin");
        // The name comes from the label's current text, giving for example "Mob Wins"; without a
        // label it falls back to "TeamB Wins".
        line = (TeamBNameEnd ? TeamBNameEnd->text : std::string("TeamB")) + " Wins";
    } else {
        engine::Debug::Log("TEAmAwin");
        line = (TeamANameEnd ? TeamANameEnd->text : std::string("TeamA")) + " Wins";
    }
    SetText(SandBoxWinText, line);
}

void NPCManager::ActivateActionCam(engine::Transform* target) {
    engine::GameObject* rig = camm.Get();
    if (!rig || !target) return;
    rig->SetActive(true);
    // The rig is moved to the unit before the camera receives its target, so the shot starts at
    // the place of the kill.
    rig->transform()->SetPosition(target->position());
    auto* camera = rig->GetComponent<ActionCamera>();
    // The camera may sit on the rig itself or on one of its children; the rig's own is preferred.
    if (!camera) camera = rig->GetComponentInChildren<ActionCamera>(true);
    if (camera) camera->SetTarget(target);
}

// Nothing is blended here: the object is simply activated once the wait is over.
engine::Routine NPCManager::FadeActive(engine::GameObject* object, float seconds) {
    // The object may be destroyed during the wait, so a handle is kept across it and looked up
    // again afterwards; a raw pointer could dangle. A null object ends in no action.
    engine::Ref<engine::GameObject> ref = object;
    co_await engine::WaitForSeconds(seconds);
    if (engine::GameObject* go = ref.Get()) go->SetActive(true);
}

}  // namespace game
