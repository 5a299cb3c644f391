// Switches between the placement interface (OtherPanel) and the battle interface (BattlePanel).
// A shown group is opaque, interactable and blocks input; a hidden one is none of these.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class ActiveDeactiveBattleStarted : public engine::Behaviour {
public:
    engine::Ref<engine::CanvasGroup> BattlePanel;
    engine::Ref<engine::CanvasGroup> OtherPanel;

    // Hides both groups.
    void ShowBattlePanel();
    // true: battle panel hidden, other shown; false: the reverse.
    void HideBattlePanel(bool check);

    static void SetShown(engine::CanvasGroup* group, bool shown);
};

}  // namespace game
