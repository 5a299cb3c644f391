/*
 * Runs the messages as a small state machine: x is the step awaited and nextMsg says whether its
 * message is up. Delay opens step 1, ShowInstruction closes the current step and moves x on, and
 * the NextMessage routine opens the following one or completes the objective. ReportAction raises
 * reported_, which FinishReportedStep compares with x; that comparison runs again whenever a
 * message opens, so early actions take effect in turn.
 */
#include "game/state/GameTutorial.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {
engine::Ref<GameTutorial>& CurrentSlot() {
    static engine::Ref<GameTutorial> current;
    return current;
}
}  // namespace

GameTutorial* GameTutorial::Current() {
    return CurrentSlot().Get();
}

void GameTutorial::Report(TutorialAction action) {
    if (GameTutorial* tutorial = Current()) tutorial->ReportAction(action);
}

void GameTutorial::OnCreate() {
    if (!CurrentSlot()) CurrentSlot() = this;
}

void GameTutorial::OnStart() {
    Invoke([this] { Delay(); }, kFirstMessageDelay);
}

void GameTutorial::SetShown(int position, bool shown) {
    if (position < 0 || position >= static_cast<int>(Instruction.size())) return;
    if (engine::GameObject* message = Instruction[static_cast<size_t>(position)].Get())
        message->SetActive(shown);
}

void GameTutorial::Delay() {
    GameManager& gm = GameManager::Instance();
    auto hidePanel = [this] {
        if (MsgPanel) MsgPanel->SetActive(false);
    };
    if (gm.Sandbox || gm.CurrentLevel != kTutorialLevel) {
        hidePanel();
        return;
    }
    if (SaveData::Instance && SaveData::Instance->TutorialFirst) {
        // Learnt once: the tutorial's objective is done without the messages.
        hidePanel();
        static_cast<void>(gm.TaskComplete());  // without a level controller: logged there
        return;
    }
    if (Instruction.empty()) {
        engine::Debug::LogError(
            "The tutorial of level 1 has no messages; give level 1 its Tutorial steps in the "
            "level data.");
        hidePanel();
        return;
    }
    if (MsgPanel) MsgPanel->SetActive(true);
    SetShown(0, true);
    nextMsg = true;
    x += 1;
    // x and nextMsg must be set first: an action reported during the opening delay found nextMsg
    // false and was only stored in reported_.
    FinishReportedStep();
}

void GameTutorial::ShowInstruction(int count) {
    if (!nextMsg || count != x) return;
    x = count + 1;
    // NextMessage waits in game time, so a time scale of zero would keep its wait from ever
    // ending.
    engine::Time::timeScale = 1.0f;
    if (MsgPanel) MsgPanel->SetActive(false);
    SetShown(count - 1, false);
    nextMsg = false;
    StartRoutine(NextMessage(count));
}

engine::Routine GameTutorial::NextMessage(int count) {
    co_await engine::WaitForSeconds(kNextMessageDelay);
    if (count == static_cast<int>(Instruction.size())) {
        // False leaves TutorialFirst unset, so the messages run again on a later play.
        if (!GameManager::Instance().TaskComplete()) co_return;
        if (SaveData::Instance) {
            SaveData::Instance->TutorialFirst = true;
            Tarn_SaveLoad::SaveProgress();
        }
        co_return;
    }
    if (MsgPanel) MsgPanel->SetActive(true);
    SetShown(count, true);
    nextMsg = true;
    FinishReportedStep();
}

void GameTutorial::ReportAction(TutorialAction action) {
    const int steps = static_cast<int>(StepActions.size());
    // The first step still to finish that waits for this action.
    for (int step = std::max(x, 1); step <= steps; ++step)
        if (StepActions[static_cast<size_t>(step - 1)] == action) {
            // With steps ChooseUnit, PlaceUnit, StartBattle and x at 1, StartBattle sets 3; a
            // PlaceUnit after it finds step 2, and max keeps the 3.
            reported_ = std::max(reported_, step);
            break;
        }
    FinishReportedStep();
}

void GameTutorial::FinishReportedStep() {
    if (nextMsg && x >= 1 && x <= reported_) ShowInstruction(x);
}

}  // namespace game
