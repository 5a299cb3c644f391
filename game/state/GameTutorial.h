// GameTutorial: the step-by-step tutorial of level 1 in the gameplay scene. Each step is a message
// that waits for one action of the player (choose a unit, place it, start the fight...); doing it
// hides the message and, a quarter of a second later, shows the next. Finishing the last step
// completes one of the level's objectives and is saved, so the next plays of level 1 skip the
// messages and complete that objective by themselves 1.5 seconds in. Sandbox and the other levels
// hide the panel and do nothing.
//
// Two ways to report a step's action:
//   ShowInstruction(k)  "the action of step k was done" (1-based); ignored unless step k's
//                       message is the one up. The roster calls ShowInstruction(1).
//   ReportAction(a)     what the controls did; it finishes the step that waits for `a`. An action
//                       done before its message is up (a unit placed while the previous message
//                       is still fading) is kept and finishes that step as soon as its message
//                       shows, and it counts the steps before it as done: a placed unit was
//                       chosen, a started fight had units placed. So a quick player never leaves
//                       the tutorial waiting for something already behind them, which would hold
//                       its objective open and keep level 1 from being won.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/state/TutorialStep.h"

namespace game {

class GameTutorial : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Instruction;  // the messages, in step order
    engine::Ref<engine::GameObject> MsgPanel;                  // frames the messages
    bool nextMsg = false;  // a message is up, waiting for its action
    int x = 0;             // the step whose action is expected next (1-based; 0 before the first)
    // The action that finishes each step, parallel to Instruction. A step without an entry is
    // finished only through ShowInstruction.
    std::vector<TutorialAction> StepActions;

    static constexpr float kFirstMessageDelay = 1.5f;  // s of game time after the scene starts
    static constexpr float kNextMessageDelay = 0.25f;  // s of game time between two messages
    static constexpr int kTutorialLevel = 1;

    // The tutorial of the loaded scene, or nullptr when it has none.
    static GameTutorial* Current();
    // ReportAction on the scene's tutorial, when there is one.
    static void Report(TutorialAction action);

    void ShowInstruction(int count);
    void ReportAction(TutorialAction action);
    void Delay();

    void OnCreate() override;
    void OnStart() override;

private:
    engine::Routine NextMessage(int count);
    void SetShown(int position, bool shown);
    void FinishReportedStep();
    int reported_ = 0;  // highest step whose action the controls reported
};

}  // namespace game
