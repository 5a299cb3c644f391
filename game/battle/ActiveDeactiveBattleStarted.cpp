/*
 * Switches panels by writing a group's opacity, interaction and raycast blocking together, so a
 * panel made transparent stops catching touches too.
 */
#include "game/battle/ActiveDeactiveBattleStarted.h"

namespace game {

void ActiveDeactiveBattleStarted::SetShown(engine::CanvasGroup* group, bool shown) {
    // A null group is skipped, so the other panel still switches.
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void ActiveDeactiveBattleStarted::ShowBattlePanel() {
    SetShown(BattlePanel.Get(), false);
    SetShown(OtherPanel.Get(), false);
}

void ActiveDeactiveBattleStarted::HideBattlePanel(bool check) {
    SetShown(BattlePanel.Get(), !check);
    SetShown(OtherPanel.Get(), check);
}

}  // namespace game
